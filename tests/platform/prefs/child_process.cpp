// Child processes for the cross-process preference tests.
#include "tests/platform/prefs/child_process.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child programs through posix_spawn and turns their end into an exit code. Both public
// starters go through spawn(): runProgram gives it a pipe and reads that to its end before
// waiting, while startProgram passes -1, which sends output to /dev/null and leaves the pid to the
// caller. Each pid should reach waitForProgram once, which reaps it. Children inherit environ, so
// variables set beforehand reach them.
extern char** environ;

namespace orvane::testing {
namespace {

std::vector<char*> argumentVector(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    // Borrows the strings' storage, so `command` must outlive the vector.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

pid_t spawn(const std::vector<std::string>& command, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv = argumentVector(command);
    pid_t pid = 0;
    // Takes argv[0] as a path; PATH is not searched.
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + command.front());
    return pid;
}

}  // namespace

Finished runProgram(const std::vector<std::string>& command) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes as its standard
    // output stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
    const pid_t pid = spawn(command, pipeFds[1]);
    ::close(pipeFds[1]);
    Finished finished;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count > 0) {
            finished.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeFds[0]);
    // Waiting only after end of file matters: a child blocked on a full pipe would never exit.
    finished.exitCode = waitForProgram(pid);
    return finished;
}

pid_t startProgram(const std::vector<std::string>& command) { return spawn(command, -1); }

int waitForProgram(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orvane::testing
