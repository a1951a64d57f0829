/*
 * Checks that a descriptor has one owner at a time, and that reading a file to its end gives
 * either the whole contents or an errno value. The reading tests tell success from failure by the
 * alternative held in the result variant. The ownership test keeps the raw numbers and asks the
 * kernel whether they are still open.
 */
#include "base/file_descriptor.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>

namespace orvane::base {
namespace {

FileDescriptor openForReading(const std::filesystem::path& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

TEST(FileDescriptor, WritesAllAndReadsBackUpToTheLimit) {
    const std::filesystem::path file = testing::testHome() / "bytes";
    const std::string contents(200'000, 'x');  // more than one read buffer
    {
        FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(out.valid());
        ASSERT_TRUE(writeAllAndSync(out.get(), contents));
        // Closing explicitly gives a result to check, which a destructor could not return.
        ASSERT_TRUE(out.close());
        EXPECT_FALSE(out.valid());
    }
    // The temporary owner lives until the end of this statement, so the descriptor is still open
    // while readToEnd uses its raw number.
    const auto whole = readToEnd(openForReading(file).get());
    ASSERT_TRUE(std::holds_alternative<std::string>(whole));
    EXPECT_EQ(std::get<std::string>(whole), contents);

    // The limit itself is refused: for 200000 bytes, a limit of 200001 lets the read through and a
    // limit of 200000 gives EFBIG.
    const auto justUnder = readToEnd(openForReading(file).get(), {.refuseFromBytes = contents.size() + 1});
    EXPECT_TRUE(std::holds_alternative<std::string>(justUnder));
    const auto atLimit = readToEnd(openForReading(file).get(), {.refuseFromBytes = contents.size()});
    ASSERT_TRUE(std::holds_alternative<ReadFailure>(atLimit));
    EXPECT_EQ(std::get<ReadFailure>(atLimit).errorNumber, EFBIG);
}

// F_GETFD fails on a closed number. The kernel may hand a closed number out again, so check before
// anything else is opened.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, OwnershipMovesAndEveryHolderClosesWhatItHeld) {
    FileDescriptor first = openForReading(testing::testHome());
    FileDescriptor second = openForReading(testing::testHome());
    // Saved now, because an owner no longer knows its number once it is moved from.
    const int firstNumber = first.get();
    const int secondNumber = second.get();
    ASSERT_TRUE(isOpen(firstNumber) && isOpen(secondNumber));

    FileDescriptor moved(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(moved.get(), firstNumber);

    moved = std::move(second);  // the descriptor it held closes
    EXPECT_FALSE(isOpen(firstNumber));
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(moved.get(), secondNumber);

    moved.reset();
    EXPECT_FALSE(moved.valid());
    EXPECT_FALSE(isOpen(secondNumber));
    EXPECT_FALSE(FileDescriptor().valid());
    EXPECT_FALSE(FileDescriptor().close());  // nothing to close is no success
}

TEST(FileDescriptor, ReadingAFolderReportsWhy) {
    // Opening a folder read-only succeeds; it is the read that fails, so the error must come from
    // readToEnd.
    const auto read = readToEnd(openForReading(testing::testHome()).get());
    ASSERT_TRUE(std::holds_alternative<ReadFailure>(read));
    EXPECT_EQ(std::get<ReadFailure>(read).errorNumber, EISDIR);
}

}  // namespace
}  // namespace orvane::base
