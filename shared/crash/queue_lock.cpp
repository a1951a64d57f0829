// flock on "queue.lock" (created empty, mode 0600).
#include "shared/crash/queue_lock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane::crash {

// The descriptor owns the lock: each path that fails after the open closes it, and success hands
// it to the returned QueueLock.
std::variant<QueueLock, QueueLock::Refusal> QueueLock::tryAcquire(const std::filesystem::path& queueFolder) {
    const std::filesystem::path file = queueFolder / "queue.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Refusal::Unavailable;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Chosen before the close below, which may overwrite errno.
        const Refusal refusal = errno == EWOULDBLOCK ? Refusal::Busy : Refusal::Unavailable;
        ::close(fd);
        return refusal;
    }
    return QueueLock(fd);
}

QueueLock::QueueLock(QueueLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

QueueLock& QueueLock::operator=(QueueLock&& other) noexcept {
    // Without this check, moving a lock onto itself would release it.
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

QueueLock::~QueueLock() { release(); }

// A moved-from lock holds -1, so its destructor releases nothing.
void QueueLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace orvane::crash
