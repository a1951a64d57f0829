// Advisory file locks for preference writers.
#include "platform/prefs/file_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>

namespace orvane::prefs {

// Opens the lock file and takes an exclusive flock on that descriptor, which the returned FileLock
// then owns; a failure comes back as text.
std::variant<FileLock, std::string> FileLock::acquire(const std::filesystem::path& lockFile, Wait wait) {
    base::FileDescriptor fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return "cannot open the lock file " + lockFile.string() + ": " + std::strerror(errno);
    const int operation = LOCK_EX | (wait == Wait::NotAtAll ? LOCK_NB : 0);
    while (::flock(fd.get(), operation) != 0) {
        // A signal can interrupt the wait without the lock being taken, so the call is repeated.
        if (errno == EINTR) continue;
        return "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
    }
    return FileLock(std::move(fd));
}

}  // namespace orvane::prefs
