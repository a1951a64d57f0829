// The store's SQLite handles say why an open or a statement failed, so the
// builders that report it can share them with the engine.
#include <gtest/gtest.h>

#include <variant>

#include "macos/DizadUzazar/engine/store/sqlite_connection.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

TEST(SqliteConnection, AFailedOpenGivesSqlitesReason) {
    // Nothing creates the missing folder, so SQLite cannot open a file inside it.
    const auto missing = orvane::testing::testHome() / "missing" / "lexicon.db";
    auto opened = SqliteConnection::openExplained(missing, SqliteOpenMode::readOnlySerialized);
    const auto* failure = std::get_if<SqliteOpenFailure>(&opened);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason, "unable to open database file");
    // The plain open reports the same failure only as an empty result, without the reason.
    EXPECT_FALSE(SqliteConnection::open(missing, SqliteOpenMode::readOnlySerialized));
}

TEST(SqliteConnection, PreparesAndStepsOrSaysWhySqlDoesNotPrepare) {
    auto opened =
        SqliteConnection::openExplained(orvane::testing::testHome() / "words.db", SqliteOpenMode::readWriteCreate);
    ASSERT_TRUE(std::holds_alternative<SqliteConnection>(opened));
    const auto& db = std::get<SqliteConnection>(opened);

    auto select = db.prepare("SELECT 41 + 1, 0.5");
    ASSERT_TRUE(select);
    // Columns can be read only while the statement stands on a row; the second step finds no more
    // and reports done. 0.5 is exact in binary, so comparing it for equality is sound.
    ASSERT_EQ(select->step(), StepResult::row);
    EXPECT_EQ(select->columnInt64(0), 42);
    EXPECT_EQ(select->columnDouble(1), 0.5);
    EXPECT_EQ(select->step(), StepResult::done);

    EXPECT_FALSE(db.prepare("SELECT word FROM no_such_table"));
    // A failed prepare leaves its reason in lastError, whereas execute returns the message itself.
    EXPECT_EQ(db.lastError(), "no such table: no_such_table");
    EXPECT_EQ(db.execute("CREATE TABLE"), "incomplete input");
}

TEST(SqliteConnection, CloseRefusesWhileAStatementIsOpen) {
    auto connection = SqliteConnection::open(orvane::testing::testHome() / "close.db", SqliteOpenMode::readWriteCreate);
    ASSERT_TRUE(connection);
    {
        // The inner block ends the statement's life before the second close. While it lives, close
        // must fail and leave the connection usable, as the scalar query shows.
        auto statement = connection->prepare("SELECT 1");
        ASSERT_TRUE(statement);
        EXPECT_FALSE(connection->close());
        EXPECT_EQ(connection->scalar("SELECT 7"), 7);  // still open
    }
    EXPECT_TRUE(connection->close());
    EXPECT_EQ(connection->lastError(), "the connection is closed");
}

}  // namespace
}  // namespace orvane::engine
