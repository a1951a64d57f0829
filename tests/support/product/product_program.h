// The built host program started as a user starts it, on a display, against
// a service, in a home folder of its own; what it puts on screen is read from
// the "on screen: <view>" lines of its log.
#pragma once

#include "tests/support/product/running_process.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

struct ProductStart {
    std::filesystem::path program;  // .../Orvane.app/Contents/MacOS/Orvane
    std::string display;  // ":N"
    std::string serviceBaseUrl;
    std::filesystem::path home;  // an empty folder, the program's HOME
};

class ProductProgram {
public:
    explicit ProductProgram(const ProductStart& start);

    // When the log said `view` ("splash", "privacy consent dialog", ...) was
    // drawn on screen; nullopt when it has not within `limit` or the program
    // ended first.
    std::optional<ProcessClock::time_point> waitForScreen(std::string_view view, ProcessClock::duration limit) const;

    ProcessClock::time_point startedAt() const { return process_.startedAt(); }

    // The program's log so far, for failure messages.
    std::string log() const { return process_.errors().text(); }
    std::vector<OutputLine> logLines() const { return process_.errors().lines(); }

private:
    RunningProcess process_;
};

}  // namespace orvane::testing
