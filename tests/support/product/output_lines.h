// The lines a child process writes to one pipe, with the moment each arrived.
//
// Thread rules: a reader thread of its own drains the pipe from construction
// to destruction, so the child never blocks on a full pipe while the test does
// something else; every member may be called from any other thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvane::testing {

using ProcessClock = std::chrono::steady_clock;

struct OutputLine {
    ProcessClock::time_point arrived;
    std::string text;  // without its newline
};

class OutputLines {
public:
    // Takes ownership of `readFd`, the read end of the child's pipe.
    explicit OutputLines(int readFd);
    ~OutputLines();
    OutputLines(const OutputLines&) = delete;
    OutputLines& operator=(const OutputLines&) = delete;

    // The first line (from the start) that `matches`, waiting up to `limit`
    // for it; nullopt when it has not come by then or the pipe closed (the
    // child ended) without it.
    std::optional<OutputLine> waitFor(const std::function<bool(std::string_view)>& matches,
                                      ProcessClock::duration limit) const;

    // Everything so far, one line each, for failure messages.
    std::string text() const;
    std::vector<OutputLine> lines() const;

private:
    void readUntilClosedOrStopped();
    void append(std::string_view bytes, ProcessClock::time_point arrived);

    int readFd_;
    int stopFd_;  // an eventfd the destructor signals to end the reader
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<OutputLine> lines_;
    std::string partial_;
    bool closed_ = false;
    std::thread reader_;
};

}  // namespace orvane::testing
