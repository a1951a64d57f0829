// Runs a built program with given standard input and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Spawns `program` directly (no shell) with `arguments`, feeds it `input` on
// standard input and waits. Scratch files live under `scratch`.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::filesystem::path& scratch);

}  // namespace orvane::testing
