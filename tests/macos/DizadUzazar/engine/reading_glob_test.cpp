// Letters-and-stars patterns answer as SQLite's GLOB does.
#include "macos/DizadUzazar/engine/store/reading_glob.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>

namespace orvane::engine {
namespace {

// What SQLite itself answers for `text GLOB pattern`.
bool sqliteGlob(std::string_view text, std::string_view pattern) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, "SELECT ?1 GLOB ?2", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const bool matches = sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    return matches;
}

TEST(ReadingGlob, AnswersAsSqliteDoes) {
    using namespace std::string_literals;
    struct Case {
        std::string pattern;
        std::string text;
    };
    const Case cases[] = {
        {"zhang*s*", "zhangsan"},
        {"zhang*s*", "zhangs"},
        {"zhang*s*", "zhang"},      // the second piece is missing
        {"zhang*s*", "zhansan"},    // the first piece is anchored
        {"zhang*s*", "szhangs"},
        {"a*a*", "a"},              // one letter cannot serve two pieces
        {"a*a*", "aa"},
        {"aba*ab*", "abab"},        // pieces do not overlap
        {"aba*ab*", "ababab"},
        {"ab*ab*", "abab"},
        {"a*b*b*", "ab"},           // nor do two later pieces
        {"wo*men*en*", "women"},
        {"wo*men*en*", "womenen"},
        {"wo*men*", "wo中men"},     // stars pass over any character
        {"wo*men*", "wo\0men"s},    // the text ends at its first NUL
        {"wo*", "wo\0x"s},
        {"a*", ""},
        {"yi*q*", "yiqi"},
        {"yi*q*", "yinqing"},
        {"yi*q*", "yiq"},
        {"yi*q*", "yi"},
    };
    for (const Case& c : cases) {
        const auto glob = ReadingGlob::parse(c.pattern);
        ASSERT_TRUE(glob) << c.pattern;
        EXPECT_EQ(glob->matches(c.text), sqliteGlob(c.text, c.pattern)) << c.pattern << " on " << c.text;
    }
}

// Short texts of few kinds of byte, so pieces repeat, overlap and straddle
// NULs and wide characters; each pattern and text compared with SQLite.
TEST(ReadingGlob, AnswersAsSqliteDoesOnRandomTextsAndPatterns) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    sqlite3_stmt* rawStatement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT ?1 GLOB ?2", -1, &rawStatement, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement, sqlite3_finalize);

    std::mt19937 random(20261216);
    const auto pick = [&](std::string_view from, int least, int most) {
        std::string picked;
        const int length = std::uniform_int_distribution<int>(least, most)(random);
        for (int i = 0; i < length; ++i) {
            picked += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        }
        return picked;
    };
    using namespace std::string_literals;
    const std::string textBytes = "aab\0\xE4"s;
    int matched = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern;
        const int pieces = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < pieces; ++i) pattern += pick("ab", 1, 2) + "*";
        const std::string text = pick(textBytes, 0, 7);
        const auto glob = ReadingGlob::parse(pattern);
        ASSERT_TRUE(glob) << pattern;
        sqlite3_reset(statement.get());
        sqlite3_bind_text(statement.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement.get(), 2, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
        const bool expected = sqlite3_column_int(statement.get(), 0) != 0;
        matched += expected ? 1 : 0;
        ASSERT_EQ(glob->matches(text), expected) << pattern << " on " << ::testing::PrintToString(text);
    }
    EXPECT_GT(matched, 1000) << "the cases should match often enough to test both answers";
}

// Anything but letters and stars keeps its full meaning in SQLite.
TEST(ReadingGlob, LeavesOtherPatternsToSqlite) {
    for (const std::string_view pattern : {"", "zhang", "zhang**s*", "*zhang*", "zh?ng*", "zh[a]ng*", "Zhang*",
                                           "zhang*s"}) {
        EXPECT_FALSE(ReadingGlob::parse(pattern)) << pattern;
    }
    EXPECT_TRUE(ReadingGlob::parse("z*"));
}

}  // namespace
}  // namespace orvane::engine
