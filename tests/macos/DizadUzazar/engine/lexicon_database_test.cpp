// The lexicon handle closes the connection it lets go of, whatever statements it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

// How many of this process's file descriptors point at `path`: SQLite keeps
// one per open connection, so a connection that failed to close shows here.
int openDescriptorsOf(const std::filesystem::path& path) {
    const auto target = std::filesystem::canonical(path);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto linked = std::filesystem::read_symlink(entry.path(), error);
        if (!error && linked == target) ++found;
    }
    return found;
}

// Runs lookups of every kind the handle keeps a prepared statement for.
void lookUpWithKeptStatements(const LexiconDatabase& database) {
    const auto ignore = [](const LexiconRow&) {};
    const auto never = [] { return false; };
    database.visitExactRows("nihao", ignore, never);
    database.visitPrefixRows("zhong", 10, {}, ignore, never);
    const std::string readings[] = {"zhongguo"};
    database.visitCorrectionRows(readings, 10, {}, ignore, never);
}

TEST(LexiconDatabase, MoveAssignmentClosesTheConnectionItReplaces) {
    const auto first = orvane::testing::testHome() / "first.db";
    const auto second = orvane::testing::testHome() / "second.db";
    testing::writeLexicon(first, testing::standardRows());
    testing::writeLexicon(second, testing::standardRows());

    std::optional<LexiconDatabase> database = LexiconDatabase::openReadOnly(first);
    ASSERT_TRUE(database);
    lookUpWithKeptStatements(*database);
    ASSERT_EQ(openDescriptorsOf(first), 1);

    std::optional<LexiconDatabase> replacement = LexiconDatabase::openReadOnly(second);
    ASSERT_TRUE(replacement);
    lookUpWithKeptStatements(*replacement);
    *database = std::move(*replacement);
    EXPECT_EQ(openDescriptorsOf(first), 0);

    // The moved-in connection and its statements still work.
    int rows = 0;
    database->visitExactRows("nihao", [&](const LexiconRow&) { ++rows; }, [] { return false; });
    EXPECT_GT(rows, 0);

    replacement.reset();
    database.reset();
    EXPECT_EQ(openDescriptorsOf(second), 0);
}

}  // namespace
}  // namespace orvane::engine
