/*
 * Exercises an exclusive file lock by taking it through FileLock and looking at it from separately
 * opened descriptors with flock. Each test works in a freshly emptied folder, so leftovers from an
 * earlier run cannot change the outcome. An attempt yields either a lock or a refusal, and
 * refusalOf reduces that to an optional reason that can be compared. Inner scopes decide when a
 * holder is destroyed, and the checks after them depend on the release having happened by then.
 */
#include "base/file_lock.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::base {
namespace {

using Reason = FileLock::Refusal::Reason;

std::filesystem::path freshLockFolder(const std::string& name) {
    const std::filesystem::path folder = testing::testHome() / "file-lock" / name;
    // An earlier run can leave a link at the lock file's name, and creating the same link again
    // would throw. Removing a folder that does not exist is no error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A holder outside FileLock, as the other program would be.
FileDescriptor openDirectly(const std::filesystem::path& file) {
    return FileDescriptor(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

// A flock lock belongs to the open file, not the process, so a fresh open conflicts even with a
// lock held by this process. If the probe gets the lock, closing it on return frees it again.
// Failures other than EWOULDBLOCK count as not locked.
bool lockedElsewhere(const std::filesystem::path& file) {
    const FileDescriptor probe = openDirectly(file);
    return ::flock(probe.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::variant<FileLock, FileLock::Refusal> tryLock(const std::filesystem::path& file) {
    return FileLock::acquire(file, FileLock::Wait::NotAtAll);
}

// Empty means the lock was acquired, so comparing the result with a Reason also fails on an
// unexpected success.
std::optional<Reason> refusalOf(const std::variant<FileLock, FileLock::Refusal>& attempt) {
    if (const auto* refusal = std::get_if<FileLock::Refusal>(&attempt)) return refusal->reason;
    return std::nullopt;
}

TEST(FileLock, HeldWhileItLivesAndRefusedToASecondHolderWithoutWaiting) {
    const auto file = freshLockFolder("held") / "domain.lock";
    {
        auto first = tryLock(file);
        ASSERT_TRUE(std::holds_alternative<FileLock>(first));
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        // The mask drops the file type bits, leaving only the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_TRUE(lockedElsewhere(file));

        const auto second = tryLock(file);  // same process, its own descriptor
        ASSERT_EQ(refusalOf(second), Reason::HeldElsewhere);
        EXPECT_NE(std::get<FileLock::Refusal>(second).message.find(file.string()), std::string::npos);
    }
    EXPECT_FALSE(lockedElsewhere(file));
    EXPECT_TRUE(std::holds_alternative<FileLock>(tryLock(file)));
}

TEST(FileLock, AnotherDescriptorsLockIsAnsweredAsHeldElsewhere) {
    const auto file = freshLockFolder("other") / "queue.lock";
    {
        const FileDescriptor other = openDirectly(file);
        ASSERT_EQ(::flock(other.get(), LOCK_EX), 0);
        EXPECT_EQ(refusalOf(tryLock(file)), Reason::HeldElsewhere);
    }
    EXPECT_TRUE(std::holds_alternative<FileLock>(tryLock(file)));
}

TEST(FileLock, MovingKeepsTheLockAndAssigningOverAHolderReleasesIts) {
    const auto folder = freshLockFolder("moves");
    const auto fileA = folder / "a.lock";
    const auto fileB = folder / "b.lock";
    // A refusal makes std::get throw and ends the test here. On a temporary variant it moves the
    // lock out.
    auto a = std::get<FileLock>(tryLock(fileA));
    {
        FileLock moved(std::move(a));
    }  // the moved-to holder releases; the moved-from one held nothing
    EXPECT_FALSE(lockedElsewhere(fileA));

    auto holderA = std::get<FileLock>(tryLock(fileA));
    auto holderB = std::get<FileLock>(tryLock(fileB));
    // Two effects are checked: the lock holderA had on a.lock is dropped, and the one on b.lock
    // stays held through the move.
    holderA = std::move(holderB);
    EXPECT_FALSE(lockedElsewhere(fileA));
    EXPECT_TRUE(lockedElsewhere(fileB));
}

TEST(FileLock, WaitingAcquireReturnsOnceTheHolderReleases) {
    const auto file = freshLockFolder("wait") / "domain.lock";
    // The optional lets reset release the lock at a chosen moment while the waiter runs.
    std::optional<FileLock> holder(std::get<FileLock>(tryLock(file)));
    std::atomic<bool> acquired = false;
    std::thread waiter([&] {
        const auto attempt = FileLock::acquire(file, FileLock::Wait::UntilFree);
        acquired = std::holds_alternative<FileLock>(attempt);
    });
    // If the waiter is slow to start, the next check still holds, since nothing can acquire the
    // lock before the reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired);  // still waiting while held
    holder.reset();
    waiter.join();
    EXPECT_TRUE(acquired);
}

TEST(FileLock, ReleasesEvenWhileAForkedChildSharesTheOpenFile) {
    const auto file = freshLockFolder("fork") / "queue.lock";
    // The child blocks reading this pipe until every write end is closed. It closes its own copy
    // first, or it would keep itself waiting for ever.
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = -1;
    {
        const auto lock = std::get<FileLock>(tryLock(file));
        // The child inherits a descriptor for the same open file, and a flock lock lasts until it
        // is unlocked or the last such descriptor closes. Closing the parent's copy alone would
        // therefore leave the file locked.
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(release[1]);
            char ignored;
            (void)::read(release[0], &ignored, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(release[0]);
    }
    // The child is still alive here, because the parent's write end closes only afterwards.
    EXPECT_TRUE(std::holds_alternative<FileLock>(tryLock(file)));
    ::close(release[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
}

struct UnavailableCase {
    const char* name;
    // Puts something at (or above) the lock file's name that cannot be locked.
    void (*spoil)(const std::filesystem::path& file);
};

// The link's target does not exist. An open that followed the link and created files would
// succeed, so a refusal shows that the link is not followed.
const UnavailableCase unavailableCases[] = {
    {"folder missing", [](const std::filesystem::path& file) { std::filesystem::remove(file.parent_path()); }},
    {"a folder at the name", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    {"a symbolic link at the name",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink(file.string() + ".target", file); }},
};

TEST(FileLock, ALockFileThatCannotBeOpenedIsUnavailableAndSaysWhich) {
    for (const auto& testCase : unavailableCases) {
        SCOPED_TRACE(testCase.name);
        const auto file = freshLockFolder(testCase.name) / "domain.lock";
        testCase.spoil(file);
        // Waiting cannot help when the file cannot be opened, so UntilFree must return a refusal
        // too instead of blocking.
        for (const auto wait : {FileLock::Wait::NotAtAll, FileLock::Wait::UntilFree}) {
            const auto attempt = FileLock::acquire(file, wait);
            ASSERT_EQ(refusalOf(attempt), Reason::Unavailable);
            EXPECT_NE(std::get<FileLock::Refusal>(attempt).message.find(file.string()), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace orvane::base
