// The workspace on a Linux desktop: URLs through the desktop's URL handlers,
// applications as desktop entries named after their bundle identifier.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workspace/workspace.h"

namespace orvane::workspace {

// An application is "<bundle identifier>.desktop" in the applications folder
// of $XDG_DATA_HOME (default ~/.local/share) or of a folder of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share), the first found
// winning. Launching runs its Exec line directly, without a shell. The
// frontmost application is not known here. URLs of the other platform's
// settings application name pages that do not exist here: they answer false,
// so the library shows its own guidance. Activation raises the window the
// host names as its front one (X11 has no application-wide activation).
// Opening URLs needs a QGuiApplication.
class LinuxWorkspace final : public Workspace {
public:
    using Activator = std::function<void()>;

    explicit LinuxWorkspace(Activator activate = {}) : activate_(std::move(activate)) {}

    bool openUrl(std::string_view url) override;
    std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier) override;
    void launchApplication(const std::filesystem::path& location) override;
    std::optional<std::string> frontmostApplicationBundleIdentifier() override { return std::nullopt; }
    void activateIgnoringOtherApps() override;

private:
    Activator activate_;
};

// True for URLs of the other platform's settings application.
bool isSystemSettingsUrl(std::string_view url);

// The program and arguments of a desktop entry's Exec line: words split at
// blanks, double quotes grouping (with \" \\ \` \$ inside), field codes
// (%f %U ...) dropped and %% kept as %. None when the entry has no Exec line
// or it is empty or unbalanced.
std::optional<std::vector<std::string>> desktopEntryCommand(std::string_view entryText);

// A bundle identifier usable as a file name: not empty, no "/", not "." or "..".
bool isPlainBundleIdentifier(std::string_view bundleIdentifier);

}  // namespace orvane::workspace
