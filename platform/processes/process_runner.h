// Running system tools as child processes: by explicit path, never through a shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::processes {

// A child's termination status; kCannotStart when it never ran.
using TerminationStatus = std::int32_t;
inline constexpr TerminationStatus kCannotStart = -1;

// Threads: any thread; each call blocks its caller until the child is gone.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Starts `executable` with `arguments` (each passed as it is: nothing is
    // interpreted), the environment and working folder inherited, and waits
    // for it. Its exit status; for a child ended by a signal, the signal's
    // number; kCannotStart when it could not be started at all.
    virtual TerminationStatus runAndWait(const std::filesystem::path& executable,
                                         const std::vector<std::string>& arguments) = 0;

    // Whether something exists at `path`, for the tools that are run only
    // when they are installed.
    virtual bool fileExists(const std::filesystem::path& path) = 0;
};

}  // namespace orvane::processes
