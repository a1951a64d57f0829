#include "base/atomic_file.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::base {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporaryFile) {
    const fs::path folder = orvane::testing::testHome() / "atomic";
    fs::create_directories(folder);
    const fs::path path = folder / "state.json";
    ASSERT_FALSE(writeFileAtomically(path, "first").has_value());
    ASSERT_FALSE(writeFileAtomically(path, "second, longer").has_value());
    EXPECT_EQ(readWholeFile(path), "second, longer");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AppliesTheRequestedMode) {
    const fs::path path = orvane::testing::testHome() / "private.json";
    ASSERT_FALSE(writeFileAtomically(path, "{}", {.mode = 0600}).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, MissingFolderFailsWithAMessage) {
    const fs::path path = orvane::testing::testHome() / "no-such-folder" / "file";
    const auto error = writeFileAtomically(path, "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message.find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace orvane::base
