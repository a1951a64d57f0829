// The cached initials index: naming, reuse, rebuilds and concurrent builders.
#include "macos/DizadUzazar/engine/store/initials_index.h"

#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/store/initials_index_builder.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::EngineTestFixture;
using ::testing::HasSubstr;

std::vector<std::string> texts(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.text);
    return result;
}

ino_t inodeOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_ino;
}

void runSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

class InitialsIndexTest : public EngineTestFixture {
protected:
    std::string digest() const { return base::sha256HexOfFile(resources.database()).value(); }
    std::filesystem::path indexPath() const { return indexFolder() / (digest() + ".db"); }
};

TEST_F(InitialsIndexTest, FirstStartBuildsOneFileNamedByTheDigestAndLaterStartsReuseIt) {
    auto first = makeEngine();
    ASSERT_TRUE(first->prepare()) << first->failureReason().value_or("");
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
    EXPECT_EQ(texts(first->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥"}));  // zhong+guo and zhang+ge share zg

    const ino_t builtInode = inodeOf(indexPath());
    const auto builtTime = std::filesystem::last_write_time(indexPath());
    auto second = makeEngine();
    ASSERT_TRUE(second->prepare());
    EXPECT_EQ(inodeOf(indexPath()), builtInode);
    EXPECT_EQ(std::filesystem::last_write_time(indexPath()), builtTime);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(InitialsIndexTest, NewLexiconBuildsASecondIndexBesideTheFirst) {
    ASSERT_TRUE(makeEngine()->prepare());
    const std::string oldName = digest() + ".db";
    auto rows = testing::standardRows();
    rows.push_back({"zhonggong", {"zhong", "gong"}, "中共", 5});
    resources = testing::FixtureResources::write(resources.folder, rows);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare());
    auto expected = std::vector<std::string>{oldName, digest() + ".db"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indexFolderContents(), expected);
    EXPECT_EQ(texts(engine->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥", "中共"}));
}

// Each way an index file can go bad is noticed on open and rebuilt once.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& index);
};

class DamagedIndexTest : public InitialsIndexTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndexTest, IsDeletedAndRebuilt) {
    ASSERT_TRUE(makeEngine()->prepare());
    GetParam().damage(indexPath());

    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors().front(), HasSubstr("rebuilding"));
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
    EXPECT_EQ(texts(engine->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥"}));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedIndexTest,
    ::testing::Values(
        DamageCase{"Garbage", [](const auto& index) { testing::writeText(index, std::string(8192, '\x5a')); }},
        DamageCase{"Truncated",
                   [](const auto& index) { std::filesystem::resize_file(index, std::filesystem::file_size(index) / 2); }},
        DamageCase{"RowsMissing", [](const auto& index) { runSql(index, "DELETE FROM initials WHERE key='zg';"); }},
        DamageCase{"BuiltFromAnotherLexicon",
                   [](const auto& index) { runSql(index, "UPDATE index_info SET value='0' WHERE name='lexicon_sha256';"); }},
        DamageCase{"NoInfoTable", [](const auto& index) { runSql(index, "DROP TABLE index_info;"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InitialsIndexTest, AMoveThatFindsAnIndexInPlaceLeavesThatIndexAlone) {
    ASSERT_TRUE(makeEngine()->prepare());
    const ino_t existing = inodeOf(indexPath());
    const auto temporary = indexFolder() / "LATE-BUILDER.tmp";
    testing::writeText(temporary, "another build");
    EXPECT_EQ(InitialsIndexBuilder::moveIntoPlace(temporary, indexPath()), IndexMoveResult::destinationExists);
    EXPECT_EQ(inodeOf(indexPath()), existing);
    EXPECT_TRUE(InitialsIndex::openVerified(indexPath(), digest()).index.has_value());
}

TEST_F(InitialsIndexTest, ConcurrentFirstStartsAllSucceedWithOneIndex) {
    std::vector<std::unique_ptr<MacOSPinyinDecoder>> engines;
    for (int i = 0; i < 4; ++i) engines.push_back(makeEngine());
    std::vector<int> prepared(engines.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        threads.emplace_back([&, i] { prepared[i] = engines[i]->prepare() ? 1 : 0; });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(prepared, std::vector<int>(engines.size(), 1));
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
}

// Overwrites the header of the entries table's last leaf page: a full scan of
// the table then fails, while count(*) still reads the smaller key index.
void damageLastTableLeaf(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno,(SELECT page_size FROM pragma_page_size) FROM dbstat "
                                 "WHERE name='entries' AND pagetype='leaf' ORDER BY pageno DESC LIMIT 1",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const auto page = sqlite3_column_int64(statement, 0);
    const auto pageSize = sqlite3_column_int64(statement, 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((page - 1) * pageSize);
    const std::string junk(16, '\x7f');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(InitialsIndexTest, ABuildWhoseLexiconScanFailsKeepsNoIndex) {
    auto rows = testing::standardRows();
    const auto filler = testing::fillerRows(3000);
    rows.insert(rows.end(), filler.begin(), filler.end());
    testing::FixtureSchema schema;
    schema.storage = testing::FixtureSchema::Storage::rowidTable;
    testing::writeLexicon(resources.database(), rows, schema);
    damageLastTableLeaf(resources.database());
    testing::writeText(resources.manifest(),
                       testing::manifestFor(resources.database(), static_cast<std::int64_t>(rows.size())));

    auto engine = makeEngine();
    EXPECT_FALSE(engine->prepare());
    EXPECT_EQ(engine->failureReason(), "invalid(\"无法建立完整简拼索引\")");
    EXPECT_TRUE(indexFolderContents().empty());
}

}  // namespace
}  // namespace orvane::engine
