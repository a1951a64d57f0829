// A child program a test starts, with its standard output and error read line
// by line, ended and reaped when the object goes.
//
// The child leads a process group of its own, and whatever it starts stays in
// that group; ending the object signals the whole group (SIGTERM, then
// SIGKILL after a grace period) and reaps the child. The child is also killed
// when the thread that started it ends first (a test program killed by
// ctest's timeout), so nothing it started outlives a test.
#pragma once

#include "tests/support/product/output_lines.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace orvane::testing {

// This process's environment with `changes` applied: a value sets the
// variable, nullopt removes it.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes);

struct ProcessOptions {
    std::vector<std::string> command;  // the program's path first
    std::vector<std::string> environment;  // NAME=VALUE, all the child gets
};

class RunningProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    explicit RunningProcess(const ProcessOptions& options);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    // Runs a program to its end; its exit code (-1 when a signal ended it).
    // Throws when it cannot start or is still running after `limit` (it is
    // killed then).
    static int run(const ProcessOptions& options, ProcessClock::duration limit);

    pid_t pid() const { return pid_; }
    // Taken just before the child was created.
    ProcessClock::time_point startedAt() const { return startedAt_; }
    const OutputLines& output() const { return *output_; }
    const OutputLines& errors() const { return *errors_; }

    // Waits up to `limit` for the child to end: its exit code (-1 when a
    // signal ended it), or nullopt while it still runs.
    std::optional<int> waitForExit(ProcessClock::duration limit);

    // Ends the group as the destructor does; later calls do nothing.
    void end();

private:
    bool exitedWithin(ProcessClock::duration limit) const;
    void reap();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    std::optional<int> exitCode_;
    ProcessClock::time_point startedAt_;
    std::unique_ptr<OutputLines> output_;
    std::unique_ptr<OutputLines> errors_;
};

}  // namespace orvane::testing
