// An exclusive advisory lock (flock) on a lock file, held while the object lives.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/file_descriptor.h"

namespace orvane::base {

// flock locks belong to the open file, and each acquire opens its own
// descriptor, so two holders in one process exclude each other just as two
// processes do. Not shared between threads: each thread acquires its own.
class FileLock {
public:
    enum class Wait {
        UntilFree,  // blocks while another holder has it
        NotAtAll,   // answers HeldElsewhere instead of waiting
    };

    struct Refusal {
        enum class Reason {
            HeldElsewhere,  // only with Wait::NotAtAll; an expected outcome, not a fault
            Unavailable,    // the lock file cannot be opened or locked
        };
        Reason reason;
        std::string message;  // names the lock file and the system's reason
    };

    // Creates the lock file (mode 0600) when missing; a symbolic link at its
    // name is refused.
    [[nodiscard]] static std::variant<FileLock, Refusal> acquire(const std::filesystem::path& lockFile, Wait wait);

    FileLock(FileLock&& other) noexcept = default;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    void release();

    FileDescriptor fd_;
};

}  // namespace orvane::base
