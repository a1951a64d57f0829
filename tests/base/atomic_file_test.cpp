#include "base/atomic_file.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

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

// Records each operation with the file it touches, as "<operation> <path>",
// and passes it to the system, except the one numbered `failing` (from 0),
// which fails with EIO.
class RecordingFileOperations final : public FileOperations {
public:
    explicit RecordingFileOperations(std::optional<std::size_t> failing = std::nullopt) : failing_(failing) {}

    bool writeAll(int fd, std::string_view contents) override {
        if (!record("write " + pathOf(fd))) return false;
        return system_.writeAll(fd, contents);
    }
    int fsync(int fd) override {
        if (!record("fsync " + pathOf(fd))) return -1;
        return system_.fsync(fd);
    }
    int rename(const fs::path& from, const fs::path& to) override {
        if (!record("rename " + from.string() + " -> " + to.string())) return -1;
        return system_.rename(from, to);
    }

    std::vector<std::string> calls;

private:
    static std::string pathOf(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }

    // False when this call is the one to fail.
    bool record(std::string call) {
        calls.push_back(std::move(call));
        if (failing_ != calls.size() - 1) return true;
        errno = EIO;
        return false;
    }

    SystemFileOperations system_;
    std::optional<std::size_t> failing_;
};

fs::path freshFolder(const std::string& name) {
    const fs::path folder = orvane::testing::testHome() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return fs::canonical(folder);  // as /proc names the open files
}

// The data reaches the disk before the new name points at it, and the
// folder after the rename, or a crash can leave the new name on empty data.
TEST(AtomicFile, WritesFlushesRenamesThenFlushesTheFolder) {
    const fs::path folder = freshFolder("atomic-order");
    const fs::path path = folder / "state.json";
    RecordingFileOperations operations;
    ASSERT_FALSE(writeFileAtomically(path, "new", {.operations = &operations}).has_value());

    ASSERT_EQ(operations.calls.size(), 4u) << ::testing::PrintToString(operations.calls);
    const std::string temporary = operations.calls[0].substr(std::string("write ").size());
    EXPECT_TRUE(temporary.starts_with(path.string() + ".")) << temporary;
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"write " + temporary, "fsync " + temporary,
                                                          "rename " + temporary + " -> " + path.string(),
                                                          "fsync " + folder.string()}));
    EXPECT_EQ(readWholeFile(path), "new");
}

// Files shared with the input method wait under "<name>.tmp"; a leftover from
// an interrupted write is simply overwritten.
TEST(AtomicFile, TheTmpSuffixedNameIsUsedAndALeftoverOverwritten) {
    const fs::path folder = freshFolder("atomic-tmp");
    const fs::path path = folder / "lexicon.status.json";
    ASSERT_FALSE(writeFileAtomically(fs::path(path.string() + ".tmp"), "stale leftover, longer").has_value());
    RecordingFileOperations operations;
    ASSERT_FALSE(writeFileAtomically(path, "new",
                                     {.operations = &operations, .temporaryName = TemporaryName::TmpSuffixed})
                     .has_value());
    const std::string temporary = path.string() + ".tmp";
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"write " + temporary, "fsync " + temporary,
                                                          "rename " + temporary + " -> " + path.string(),
                                                          "fsync " + folder.string()}));
    EXPECT_EQ(readWholeFile(path), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AFailedStepKeepsTheOldFileAndNoTemporary) {
    struct Case {
        std::size_t failing;   // which operation, in the order above
        const char* message;   // part of the error; none when the write succeeds
        const char* contents;  // at the path afterwards
    };
    const Case cases[] = {
        {0, "cannot write", "old"},
        {1, "cannot flush", "old"},
        {2, "cannot rename over", "old"},
        // The new file is in place: an unflushed folder only weakens durability.
        {3, nullptr, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const fs::path folder = freshFolder("atomic-failure");
        const fs::path path = folder / "state.json";
        ASSERT_FALSE(writeFileAtomically(path, "old").has_value());
        RecordingFileOperations operations(c.failing);
        const auto error = writeFileAtomically(path, "new", {.operations = &operations});
        if (c.message == nullptr) {
            EXPECT_FALSE(error.has_value()) << error->message;
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
            EXPECT_NE(error->message.find("state.json"), std::string::npos) << error->message;
        }
        EXPECT_EQ(readWholeFile(path), c.contents);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace orvane::base
