// What the input method asks of the running applications and their windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input_method_kit/range.h"

namespace orvane::workspace {

// One entry of the on-screen window list, front to back. Any field may be
// missing, as the window server's dictionaries may lack a key.
struct WindowInfo {
    std::optional<std::int64_t> ownerProcessId;
    std::optional<std::int64_t> layer;
    // Top-left origin of the primary screen, y downward.
    std::optional<imk::Rect> bounds;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// Ends the observation when destroyed.
class [[nodiscard]] Observation {
public:
    virtual ~Observation() = default;
};

// Thread use: main thread only; notices arrive on the main thread.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;
    // The process id of the first running application with this bundle
    // identifier; none when no such application runs.
    virtual std::optional<std::int64_t> runningApplicationProcessId(std::string_view bundleIdentifier) const = 0;
    // The on-screen windows without desktop elements, front to back; none when
    // the list cannot be read.
    virtual std::optional<std::vector<WindowInfo>> onScreenWindows() const = 0;
    // Calls `notice` each time some application is deactivated, while the
    // returned observation lives.
    virtual std::unique_ptr<Observation> observeApplicationDeactivation(std::function<void()> notice) = 0;
};

// Linux has neither the applications by bundle identifier nor a window list
// nor deactivation notices: no application is found, the list cannot be
// read, and no notice ever comes.
class LinuxApplicationWindows final : public ApplicationWindows {
public:
    std::optional<std::int64_t> runningApplicationProcessId(std::string_view /*bundleIdentifier*/) const override {
        return std::nullopt;
    }
    std::optional<std::vector<WindowInfo>> onScreenWindows() const override { return std::nullopt; }
    std::unique_ptr<Observation> observeApplicationDeactivation(std::function<void()> notice) override;
};

}  // namespace orvane::workspace
