// posix_spawn wrapper for the builder's helper programs.
#include "tools/pinyin_lexicon/child_process.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

// Starts a helper program with posix_spawn, blocks until it ends and turns each way of failing
// into a message that names the program. An empty result means the child exited with status 0.
extern char** environ;

namespace orvane::tools {

std::optional<ChildProcessError> runChildProcess(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments) {
    // The strings are copied because posix_spawn wants mutable char pointers. The pointers are
    // taken only after `owned` has its final size, since a later push_back could move the strings
    // and leave them dangling.
    std::vector<std::string> owned;
    owned.push_back(program.string());
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : owned) argv.push_back(argument.data());
    // posix_spawn finds the end of the argument list by this null entry.
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, owned.front().c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not read here.
    if (spawned != 0)
        return ChildProcessError{"cannot start " + program.string() + ": " + std::strerror(spawned)};
    int status = 0;
    // A signal delivered to this process can interrupt the wait with EINTR while the child still
    // runs, so the wait is repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return ChildProcessError{"cannot wait for " + program.string() + ": " + std::strerror(errno)};
    }
    if (WIFSIGNALED(status))
        return ChildProcessError{program.string() + " was killed by signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ChildProcessError{program.string() + " failed with exit status " +
                                 std::to_string(WEXITSTATUS(status))};
    return std::nullopt;
}

}  // namespace orvane::tools
