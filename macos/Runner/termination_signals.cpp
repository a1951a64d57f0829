// The self-pipe between the signal handlers and the event loop.
#include "macos/Runner/termination_signals.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::host {
namespace {

// The write end, for the handler: a signal handler can reach nothing else.
volatile std::sig_atomic_t signalWriteEnd = -1;

// write() may be called in a signal handler. Its result is ignored: if the buffer is full, unread
// bytes are already there to wake the loop.
extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    const int fd = signalWriteEnd;
    if (fd >= 0) (void)!::write(fd, &byte, 1);
}

void installHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit) {
    // On failure the descriptors stay -1 and the signals keep their previous handling.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
    // Set before the handlers are installed, so the first signal already finds the descriptor.
    signalWriteEnd = fds_[0];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this, quit] {
        char byte = 0;
        // Drains every waiting byte, so signals in quick succession cause one quit; the
        // non-blocking read ends the loop.
        while (::read(fds_[1], &byte, 1) > 0) {
        }
        quit();
    });
    installHandler(SIGINT, onTerminationSignal);
    installHandler(SIGTERM, onTerminationSignal);
}

// Handlers go first and descriptors last, so a later signal does not write to a closed one.
TerminationSignals::~TerminationSignals() {
    installHandler(SIGINT, SIG_DFL);
    installHandler(SIGTERM, SIG_DFL);
    signalWriteEnd = -1;
    notifier_.reset();
    for (const int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace orvane::host
