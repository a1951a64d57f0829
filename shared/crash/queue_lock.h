// The cross-process lock that lets one program at a time work on a crash
// queue folder.
#pragma once

#include <filesystem>
#include <variant>

namespace orvane::crash {

// Held while it lives: an exclusive advisory flock on "queue.lock" in the
// queue folder. flock locks belong to the open file, so two holders in one
// process exclude each other just as two processes do.
class QueueLock {
public:
    enum class Refusal {
        Busy,         // another holder has it; the caller skips its turn, never waits
        Unavailable,  // the lock file cannot be opened
    };

    // Never blocks.
    static std::variant<QueueLock, Refusal> tryAcquire(const std::filesystem::path& queueFolder);

    QueueLock(QueueLock&& other) noexcept;
    QueueLock& operator=(QueueLock&& other) noexcept;
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    ~QueueLock();

private:
    explicit QueueLock(int fd) : fd_(fd) {}
    void release();

    int fd_ = -1;
};

}  // namespace orvane::crash
