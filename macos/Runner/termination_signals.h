// Ctrl+C and SIGTERM end the program through its event loop, so every
// destructor runs (preferences written, the crash reporter stopped).
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace orvane::host {

// The signal handler only writes one byte to a pipe; the loop reads it and
// calls `quit`. One per process; restores the default handlers when destroyed.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> quit);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvane::host
