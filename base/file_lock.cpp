// flock on a lock file opened for each holder.
#include "base/file_lock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

namespace orvane::base {

std::variant<FileLock, FileLock::Refusal> FileLock::acquire(const std::filesystem::path& lockFile, Wait wait) {
    FileDescriptor fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
        const int error = errno;
        return Refusal{Refusal::Reason::Unavailable,
                       "cannot open the lock file " + lockFile.string() + ": " + std::strerror(error)};
    }
    const int operation = LOCK_EX | (wait == Wait::NotAtAll ? LOCK_NB : 0);
    while (::flock(fd.get(), operation) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        const auto reason = error == EWOULDBLOCK ? Refusal::Reason::HeldElsewhere : Refusal::Reason::Unavailable;
        return Refusal{reason, "cannot lock " + lockFile.string() + ": " + std::strerror(error)};
    }
    return FileLock(std::move(fd));
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::move(other.fd_);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    // Unlocked before closing: a child forked meanwhile shares the open file
    // and would otherwise keep the lock until it execs.
    if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
    fd_.reset();
}

}  // namespace orvane::base
