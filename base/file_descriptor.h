// An owned POSIX file descriptor and the whole-buffer reads and writes on one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvane::base {

// Closes the descriptor it holds (a negative one means none) when destroyed
// or replaced; a moved-from one holds none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports deferred write errors, so callers that wrote check it.
    [[nodiscard]] bool close();
    // Closes without asking, for a descriptor only read from.
    void reset();

private:
    int fd_ = -1;
};

// Writes all of `contents`, retrying after signals; false on a write error (errno says which).
bool writeAll(int fd, std::string_view contents);

// writeAll, then flushes the file to disk; false when either fails.
bool writeAllAndSync(int fd, std::string_view contents);

struct ReadFailure {
    int errorNumber;  // errno of the failed read; EFBIG when the size limit was reached
};

struct ReadLimit {
    // Reading stops with EFBIG once this many bytes have been read; none: no limit.
    std::optional<std::uintmax_t> refuseFromBytes;
};

// Reads from `fd` to the end of the file, retrying after signals.
std::variant<std::string, ReadFailure> readToEnd(int fd, ReadLimit limit = {});

}  // namespace orvane::base
