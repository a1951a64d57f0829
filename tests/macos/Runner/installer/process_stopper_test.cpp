// The stopper with the real killall: it stops this user's program of a name
// and leaves another user's program of the same name alone.
#include "macos/Runner/installer/process_stopper.h"
#include "platform/processes/posix_process_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::runner {
namespace {

constexpr uid_t kNobody = 65534;

// A child that names itself `name`, runs as `uid` when given one and waits
// for signals; with SIGTERM blocked a SIGTERM stays pending, where the test
// can see it. Returns once the child is ready.
pid_t startNamedChild(const std::string& name, std::optional<uid_t> uid, bool blockTerm) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls between fork and exit: the test process has threads.
        ::close(ready[0]);
        ::prctl(PR_SET_NAME, name.c_str());
        if (blockTerm) {
            sigset_t term;
            ::sigemptyset(&term);
            ::sigaddset(&term, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &term, nullptr);
        }
        if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

// Whether a SIGTERM waits, blocked, in the process's shared pending set.
bool termIsPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("ShdPnd:")) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1U;
    }
    ADD_FAILURE() << "no pending set for " << pid;
    return false;
}

int endAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(ProcessStopper, StopsTheUsersProgramOfTheNameAndNotAnotherUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting another user's program needs root";
    processes::PosixProcessRunner processes;
    const ProcessStopper stopper{.tool = "/usr/bin/killall", .user = currentUserName()};
    ASSERT_FALSE(stopper.user.empty());
    ASSERT_TRUE(processes.fileExists(stopper.tool));
    // Unique on the machine, and within the 15 characters killall compares.
    const std::string name = "ostop" + std::to_string(::getpid());

    const pid_t mine = startNamedChild(name, std::nullopt, false);
    ASSERT_GT(mine, 0);
    const pid_t others = startNamedChild(name, kNobody, true);
    ASSERT_GT(others, 0);

    EXPECT_EQ(stopper.stop(processes, name), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(mine, &status, 0), mine);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(termIsPending(others));

    // The other user's own stopper reaches it: the pending check sees a stop.
    const ProcessStopper nobodys{.tool = "/usr/bin/killall", .user = "nobody"};
    EXPECT_EQ(nobodys.stop(processes, name), 0);
    EXPECT_TRUE(termIsPending(others));
    endAndReap(others);
}

TEST(ProcessStopper, StopsNothingWithoutAUserOrATool) {
    processes::PosixProcessRunner processes;
    EXPECT_EQ((ProcessStopper{.tool = "/usr/bin/killall", .user = ""}.stop(processes, "x")), std::nullopt);
    EXPECT_EQ((ProcessStopper{.tool = "/nonexistent/killall", .user = currentUserName()}.stop(processes, "x")),
              std::nullopt);
    // No program of that name: killall answers 1.
    EXPECT_EQ((ProcessStopper{.tool = "/usr/bin/killall", .user = currentUserName()}.stop(processes, "onone-such-prog")),
              1);
}

}  // namespace
}  // namespace orvane::runner
