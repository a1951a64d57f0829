// Starting, watching and ending a test's child programs.
#include "tests/support/product/running_process.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with fork and execve, hands its two output pipes to reader threads, and ends it
// through its process group. A third pipe carries back the errno of a failed start, so the
// constructor can throw instead of leaving a dead child. Waiting goes through a pidfd and is kept
// apart from reaping: the group is signalled first and the child reaped after, and the stored exit
// code marks that this has happened.
extern char** environ;

namespace orvane::testing {
namespace {

constexpr auto kGraceAfterTerm = std::chrono::seconds(5);

// The pointers borrow from `strings`, which must outlive them and stay unchanged.
std::vector<char*> nullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& string : strings) pointers.push_back(const_cast<char*>(string.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe newPipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of programs that are started; the child gets only the
    // copies dup2 makes as its standard streams.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    return {fds[0], fds[1]};
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(pid_t parent, int input, const Pipe& output, const Pipe& errors, const Pipe& failure,
                                char* const* argv, char* const* envp) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the prctl call sends no death signal, so its absence is checked by
    // hand.
    if (::getppid() != parent) ::_exit(127);  // the starter ended before the line above
    // The signal mask survives exec; a SIGTERM blocked in the starting thread would otherwise stay
    // blocked in the program.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output.write, STDOUT_FILENO) < 0 ||
        ::dup2(errors.write, STDERR_FILENO) < 0) {
        const int error = errno;
        (void)::write(failure.write, &error, sizeof error);
        ::_exit(127);
    }
    ::execve(argv[0], argv, envp);
    const int error = errno;
    (void)::write(failure.write, &error, sizeof error);
    ::_exit(127);
}

// By its system call: glibc 2.36 declares pidfd_open without C linkage.
int pidFdOf(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Exit code 3 gives 3; a child ended by SIGKILL gives -1.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        const std::string name(entry.substr(0, entry.find('=')));
        // Changed variables are left out here and added below if they have a value, so a replaced
        // HOME appears once.
        if (!changes.contains(name)) environment.emplace_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value) environment.push_back(name + "=" + *value);
    }
    return environment;
}

RunningProcess::RunningProcess(const ProcessOptions& options) {
    if (options.command.empty()) throw std::runtime_error("no program to start");
    const std::string& program = options.command.front();
    // Built before the fork, because allocating memory in the child could deadlock on a lock
    // another thread held at that moment.
    const std::vector<char*> argv = nullTerminated(options.command);
    const std::vector<char*> envp = nullTerminated(options.environment);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0) throw std::runtime_error("cannot open /dev/null");
    const Pipe output = newPipe();
    const Pipe errors = newPipe();
    const Pipe failure = newPipe();
    const pid_t parent = ::getpid();
    startedAt_ = ProcessClock::now();
    pid_ = ::fork();
    if (pid_ == 0) becomeProgram(parent, input, output, errors, failure, argv.data(), envp.data());
    // Saved at once, since the close calls below may overwrite errno.
    const int forkError = errno;
    // The parent must drop its write ends: its own copy of the failure pipe would keep the read
    // below waiting forever, and the output pipes would never reach their end.
    for (const int fd : {input, output.write, errors.write, failure.write}) ::close(fd);
    // Made before the fork result is checked, so that the read ends have owners that close them
    // when the constructor throws.
    output_ = std::make_unique<OutputLines>(output.read);
    errors_ = std::make_unique<OutputLines>(errors.read);
    if (pid_ < 0) {
        ::close(failure.read);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(forkError));
    }
    ::setpgid(pid_, pid_);  // also here, so ending the group right away reaches the child
    int execError = 0;
    ssize_t count = 0;
    do {
        // Blocks until the child has exec'd or failed: a successful exec closes the write end and
        // gives 0 bytes, a failure delivers its errno.
        count = ::read(failure.read, &execError, sizeof execError);
    } while (count < 0 && errno == EINTR);
    ::close(failure.read);
    pidFd_ = pidFdOf(pid_);
    if (pidFd_ < 0) {
        const int error = errno;
        ::kill(pid_, SIGKILL);
        // No pidfd to wait on here, so the killed child is reaped directly to leave no zombie.
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw std::runtime_error("cannot watch " + program + ": " + std::strerror(error));
    }
    if (count > 0) {
        // A destructor does not run for an object whose constructor throws, so the failed child is
        // reaped here.
        end();
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(execError));
    }
}

RunningProcess::~RunningProcess() { end(); }

int RunningProcess::run(const ProcessOptions& options, ProcessClock::duration limit) {
    RunningProcess process(options);
    // When the limit passes, the throw below destroys `process`, which ends the child's group.
    if (const auto exitCode = process.waitForExit(limit)) return *exitCode;
    throw std::runtime_error(options.command.front() + " did not end within its time limit; its errors:\n" +
                             process.errors().text());
}

std::optional<int> RunningProcess::waitForExit(ProcessClock::duration limit) {
    if (!exitCode_ && pid_ > 0 && exitedWithin(limit)) reap();
    return exitCode_;
}

// Polls the pidfd, which turns readable once the child has ended but leaves
// it unreaped: until it is reaped its id, and its group's, cannot be reused,
// so signalling the group stays safe.
bool RunningProcess::exitedWithin(ProcessClock::duration limit) const {
    const auto deadline = ProcessClock::now() + limit;
    for (;;) {
        // Rounded up so that 0.4 ms left waits 1 ms rather than spinning at 0. Past the deadline
        // it is held at 0, as poll takes a negative timeout to mean forever.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ProcessClock::now());
        pollfd watched{pidFd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// Whatever the child started may outlive it in its group; it goes too.
void RunningProcess::reap() {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode_ = exitCodeOf(status);
}

void RunningProcess::end() {
    if (pid_ <= 0) return;
    // An exit code means the child was already reaped; its id may belong to another process by
    // now, so nothing is signalled.
    if (!exitCode_) {
        ::kill(-pid_, SIGTERM);
        (void)exitedWithin(kGraceAfterTerm);
        // Runs whether or not the grace period sufficed: its SIGKILL ends a child that ignored
        // SIGTERM, and the exit status of one already ended is unaffected.
        reap();
    }
    ::close(pidFd_);
    pidFd_ = -1;
    pid_ = -1;
}

}  // namespace orvane::testing
