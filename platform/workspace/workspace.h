// What the host asks of the desktop: open a URL, come to the front.
#pragma once

#include <string>

namespace orvane::workspace {

// Threads: main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the URL to whatever the desktop opens it with; true when the
    // desktop accepted it. `url` is already parsed and trimmed by the caller.
    virtual bool openUrl(const std::string& url) = 0;

    // Brings this application in front of every other one.
    virtual void activateIgnoringOtherApps() = 0;
};

}  // namespace orvane::workspace
