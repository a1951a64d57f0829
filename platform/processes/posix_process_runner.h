// Child processes on Linux: posix_spawn and waitpid.
#pragma once

#include "platform/processes/process_runner.h"

namespace orvane::processes {

class PosixProcessRunner final : public ProcessRunner {
public:
    TerminationStatus runAndWait(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments) override;
    bool fileExists(const std::filesystem::path& path) override;
};

}  // namespace orvane::processes
