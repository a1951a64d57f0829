// posix_spawn without a shell; the child sees this process's environment and folder.
#include "platform/processes/posix_process_runner.h"

#include <cerrno>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace orvane::processes {

TerminationStatus PosixProcessRunner::runAndWait(const std::filesystem::path& executable,
                                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(executable.string());
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed exec here, so a missing tool never runs as a child.
    if (::posix_spawn(&pid, owned.front().c_str(), nullptr, nullptr, argv.data(), environ) != 0) return kCannotStart;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kCannotStart;
    }
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kCannotStart;
}

bool PosixProcessRunner::fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace orvane::processes
