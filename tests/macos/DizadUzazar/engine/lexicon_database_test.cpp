// The lexicon handle closes the connection it lets go of, whatever statements
// it kept; correction-span rows kept per reading answer as the statement does.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

struct SpanRow {
    std::string pinyin, lengths, word;
    std::int64_t weight = 0;
    friend bool operator==(const SpanRow&, const SpanRow&) = default;
};

class CorrectionSpanRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto rows = testing::standardRows();
        // Several words under one reading, a reading whose words all fall
        // below the weight, and one-character words, which never count.
        const std::vector<testing::FixtureRow> more{
            {"shishi", {"shi", "shi"}, "事实", 900}, {"shishi", {"shi", "shi"}, "实施", 800},
            {"shishi", {"shi", "shi"}, "时时", 100}, {"shishi", {"shi", "shi"}, "逝世", 99},
            {"shiji", {"shi", "ji"}, "世纪", 700},   {"shiji", {"shi", "ji"}, "实际", 700},
            {"qingqing", {"qing", "qing"}, "轻轻", 50},
        };
        rows.insert(rows.end(), more.begin(), more.end());
        testing::writeLexicon(path, rows);
        database = LexiconDatabase::openReadOnly(path);
        ASSERT_TRUE(database);
    }

    std::vector<SpanRow> visited(const std::vector<std::string>& readings,
                                 const CancellationProbe& cancelled = [] { return false; }) const {
        std::vector<SpanRow> rows;
        database->visitCorrectionSpanRows(
            readings,
            [&](const LexiconRow& row) {
                rows.push_back({std::string(row.pinyin.value_or("-")), std::string(row.syllableLengths.value_or("-")),
                                std::string(row.word.value_or("-")), row.weight});
            },
            cancelled);
        return rows;
    }

    // The statement itself, run directly on the file.
    std::vector<SpanRow> statementRows(const std::vector<std::string>& readings) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, LexiconDatabase::correctionSpanSql(readings.size()).c_str(), -1, &statement,
                                     nullptr),
                  SQLITE_OK);
        for (std::size_t i = 0; i < readings.size(); ++i) {
            sqlite3_bind_text(statement, static_cast<int>(i + 1), readings[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        std::vector<SpanRow> rows;
        const auto text = [&](int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
            return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back({text(0), text(1), text(2), sqlite3_column_int64(statement, 3)});
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    std::filesystem::path path = orvane::testing::testHome() / "spans.db";
    std::optional<LexiconDatabase> database;
};

// One handle asked batch after batch, so later batches mix readings it holds
// with readings it reads for the first time.
TEST_F(CorrectionSpanRowsTest, AnswersAsTheStatementDoesBatchAfterBatch) {
    const std::vector<std::vector<std::string>> batches{
        {"nihao", "shishi", "zhongguo"},
        {"shiji", "shishi", "yinhang"},            // shishi is held now
        {"zhongguo", "shiji", "nihao", "shiji"},  // out of order and repeated
        {"qingqing", "zhangge", "nothing"},       // no row passes, or none at all
        {"lvse", "qingqing", "shiji", "shishi", "xian", "zhongguoren"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& batch : batches) {
            const auto expected = statementRows(batch);
            EXPECT_EQ(visited(batch), expected) << "round " << round << ", batch of " << batch.front();
        }
    }
    EXPECT_EQ(statementRows(batches[0]).size(), 5u);  // the fixture has rows to order
}

TEST_F(CorrectionSpanRowsTest, AReadCancelledMidwayKeepsNothingShort) {
    const std::vector<std::string> batch{"shiji", "shishi"};
    int live = 3;  // two rows are read, then the probe turns
    visited(batch, [&] { return live-- <= 0; });
    EXPECT_EQ(visited(batch), statementRows(batch));
}

}  // namespace
}  // namespace orvane::engine
