// Runs a helper program by explicit path and waits for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::tools {

struct ChildProcessError {
    std::string message;
};

// Starts `program` with `arguments` (no shell, so nothing in them is interpreted),
// inherits the standard streams and waits. Fails when it cannot start, is killed by a
// signal or exits with a status other than 0.
std::optional<ChildProcessError> runChildProcess(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments);

}  // namespace orvane::tools
