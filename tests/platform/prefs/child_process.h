// Starting other programs from tests: run to completion, or start and kill.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace orvane::testing {

struct Finished {
    int exitCode = -1;  // -1 when killed by a signal
    std::string output;  // standard output
};

// Runs the program with the arguments and this process's environment; waits for it.
Finished runProgram(const std::vector<std::string>& command);

// Starts the program and returns its process id (standard output discarded).
pid_t startProgram(const std::vector<std::string>& command);

// Waits for the program; its exit code, or -1 when a signal ended it.
int waitForProgram(pid_t pid);

}  // namespace orvane::testing
