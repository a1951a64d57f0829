/*
 * Writes a four-row lexicon with writeLexicon, then checks the database, its manifest and the
 * refusal of malformed rows. Each test takes its own folder from filesIn, writes through
 * expectWritten and reads values back with scalar. Rows must reach the writer already sorted by
 * reading and word, without duplicates, because it reports unsorted input as an error and does not
 * sort it.
 */
#include "tools/pinyin_lexicon/lexicon_writer.h"

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// The lengths of each row add up to its reading, as 3 + 4 = 7 letters for yinhang. The refusal
// test depends on this order when it swaps or repeats rows.
std::vector<LexiconRow> smallRows() {
    return {
        {"xian", std::string("\x04", 1), "先", 118705},  // 先 sorts before 西安 by its UTF-8 bytes
        {"xian", std::string("\x02\x02", 2), "西安", 6915},
        {"yinhang", std::string("\x03\x04", 2), "银行", 36069},
        {"zhongguo", std::string("\x05\x03", 2), "中国", 118892},
    };
}

LexiconFiles filesIn(const fs::path& folder) {
    fs::create_directories(folder);
    return {folder / "wanxiang_full_lexicon.db", folder / "wanxiang_full_lexicon.version"};
}

// A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void expectWritten(const std::vector<LexiconRow>& rows, const LexiconFiles& files) {
    const auto error = writeLexicon(rows, files, {});
    ASSERT_FALSE(error.has_value()) << error->message;
}

// Opens and closes a connection on each call, so none is held while a later writeLexicon works on
// the same file. The result is -1 when the query fails or finds no row.
std::int64_t scalar(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

TEST(LexiconWriter, WritesTheSchemaTheEngineChecks) {
    const auto files = filesIn(orvane::testing::testHome() / "lexicon");
    ASSERT_NO_FATAL_FAILURE(expectWritten(smallRows(), files));
    EXPECT_EQ(scalar(files.database, "SELECT count(*) FROM entries"), 4);
    EXPECT_EQ(scalar(files.database, "SELECT CAST(value AS INTEGER) FROM metadata WHERE key='entry_count'"), 4);
    // Counts the named columns only, so all four must exist but a further column would not fail
    // the test.
    EXPECT_EQ(scalar(files.database, "SELECT count(*) FROM pragma_table_info('entries') WHERE name IN "
                                     "('pinyin','syllable_lengths','word','weight')"),
              4);
    EXPECT_EQ(scalar(files.database, "SELECT count(*) FROM pragma_table_info('entries') WHERE name='pinyin' AND pk=1"),
              1);
    EXPECT_EQ(scalar(files.database, "SELECT weight FROM entries WHERE pinyin='xian' AND word='先'"), 118705);
    // The prefix lookup reads the last lengths byte as a character code.
    EXPECT_EQ(scalar(files.database, "SELECT unicode(CAST(substr(syllable_lengths,-1) AS TEXT)) FROM entries "
                                     "WHERE word='中国'"),
              3);

    const auto bytes = base::readWholeFile(files.database);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(base::readWholeFile(files.manifest),
              "sha256=" + base::sha256Hex(*bytes) + "\nsize=" + std::to_string(bytes->size()) + "\nentry_count=4\n");
    // concat extends the file name itself, giving wanxiang_full_lexicon.db.building; this working
    // file must be gone after a successful write.
    EXPECT_FALSE(fs::exists(fs::path(files.database).concat(".building")));
}

TEST(LexiconWriter, SameRowsGiveTheSameBytes) {
    const auto first = filesIn(orvane::testing::testHome() / "first");
    const auto second = filesIn(orvane::testing::testHome() / "second");
    ASSERT_NO_FATAL_FAILURE(expectWritten(smallRows(), first));
    ASSERT_NO_FATAL_FAILURE(expectWritten(smallRows(), second));
    // A rebuild over an existing lexicon gives the same bytes as a fresh one.
    ASSERT_NO_FATAL_FAILURE(expectWritten(smallRows(), second));
    // Equal bytes are a stronger demand than equal rows: they also keep the hash in the manifest
    // the same from build to build.
    EXPECT_EQ(base::readWholeFile(first.database), base::readWholeFile(second.database));
    EXPECT_EQ(base::readWholeFile(first.manifest), base::readWholeFile(second.manifest));
}

TEST(LexiconWriter, RefusesBadRowsAndKeepsTheOldLexicon) {
    const auto files = filesIn(orvane::testing::testHome() / "kept");
    ASSERT_NO_FATAL_FAILURE(expectWritten(smallRows(), files));
    const auto oldManifest = base::readWholeFile(files.manifest);

    struct Case {
        const char* name;
        std::vector<LexiconRow> rows;
    };
    auto duplicate = smallRows();
    // Repeating the last row leaves the order intact, so only the uniqueness rule is broken.
    duplicate.push_back(duplicate.back());
    auto unsorted = smallRows();
    std::swap(unsorted[0], unsorted[3]);
    // The first case covers 2 of the 4 letters of xian. In the second the lengths still add up to
    // 4, so only the zero byte is wrong; its explicit size of 2 is needed because a plain literal
    // would end at that byte.
    const Case cases[] = {
        {"lengths short of the reading", {{"xian", std::string("\x02", 1), "西", 1}}},
        {"a zero length", {{"xian", std::string("\x04\x00", 2), "先", 1}}},
        {"no lengths", {{"xian", "", "先", 1}}},
        {"duplicate key", duplicate},
        {"unsorted", unsorted},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(writeLexicon(c.rows, files, {}).has_value()) << c.name;
        // The cases share one folder, so after each refusal the manifest and the four rows must
        // still be those of the first write.
        EXPECT_EQ(base::readWholeFile(files.manifest), oldManifest) << c.name;
        EXPECT_EQ(scalar(files.database, "SELECT count(*) FROM entries"), 4) << c.name;
    }
}

}  // namespace
}  // namespace orvane::tools
