// Owned descriptors, and reads and writes that carry on after short transfers and signals.
#include "base/file_descriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace orvane::base {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { reset(); }

bool FileDescriptor::close() {
    // Not retried after EINTR: Linux has released the descriptor by then, and
    // another thread may already hold the number again.
    return ::close(std::exchange(fd_, -1)) == 0;
}

void FileDescriptor::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeAllAndSync(int fd, std::string_view contents) { return writeAll(fd, contents) && ::fsync(fd) == 0; }

std::variant<std::string, ReadFailure> readToEnd(int fd, ReadLimit limit) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return ReadFailure{errno};  // a folder opens but answers EISDIR here
        }
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        // A file that grew past the limit while being read is refused too.
        if (limit.refuseFromBytes && bytes.size() >= *limit.refuseFromBytes) return ReadFailure{EFBIG};
    }
}

}  // namespace orvane::base
