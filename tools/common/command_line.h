// The "--name value" command lines of the resource builders, and how their
// main() reports a bad command line apart from a failed build.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::tools {

// A command line the program cannot act on; main() exits with 2 for it.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLineOptions {
    // Options whose value is a path; each must be given.
    std::map<std::string, std::filesystem::path*> requiredPaths;
    // Options whose value is checked and stored by its handler (which throws UsageError).
    std::map<std::string, std::function<void(const std::string& value)>> values;
};

// Reads `argv` as pairs of option name and value. Throws UsageError for an
// option without a value, an unknown option or a missing required path.
void parseCommandLine(int argc, char** argv, const CommandLineOptions& options);

// Runs `build`, printing any failure after `programName`; returns main()'s exit
// status: 0 when built, 2 for a UsageError, 1 for any other failure.
int runBuilder(std::string_view programName, const std::function<void()>& build);

}  // namespace orvane::tools
