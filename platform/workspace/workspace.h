// The desktop's workspace: opening URLs, finding and launching applications
// by bundle identifier, which application is in front, and bringing the host
// forward.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::workspace {

// Threads: main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the URL to the application registered for its scheme; true when
    // the system reports it opened.
    virtual bool openUrl(std::string_view url) = 0;

    // Where the application with this bundle identifier is installed; none
    // when it is not.
    virtual std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier) = 0;

    // Starts the application found by applicationLocation; no completion is
    // reported.
    virtual void launchApplication(const std::filesystem::path& location) = 0;

    // The bundle identifier of the frontmost application; none when unknown.
    virtual std::optional<std::string> frontmostApplicationBundleIdentifier() = 0;

    // Brings this application in front of every other one.
    virtual void activateIgnoringOtherApps() = 0;
};

}  // namespace orvane::workspace
