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
using testing::entryTexts;
using ::testing::HasSubstr;

// Tests the initials index as a file on disk: fixture engines prepare against a test lexicon, and
// the tests then look at the index folder, the logged errors and the lookup answers. The file is
// named by the lexicon's digest, so a test that rewrites the lexicon also moves where indexPath()
// points. The pattern tests go below the engine: they open the index file themselves and compare
// its rows with those its SQL statement gives on a separate connection.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat status {};
    // A failed stat gives 0, so two equal inodes mean the same file only while that file exists.
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_ino;
}

// Returns void because ASSERT_EQ leaves the function with a plain return; a failed open ends this
// helper but not the calling test.
void runSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // SQLite allocates the message only on an error, so it may be null here; sqlite3_free accepts
    // null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

class InitialsIndexTest : public EngineTestFixture {
protected:
    // Hashed anew on each call, so once the lexicon is rewritten this and indexPath() name the new
    // index. A test that still needs the former name has to copy it first.
    std::string digest() const { return base::sha256HexOfFile(resources.database()).value(); }
    std::filesystem::path indexPath() const { return indexFolder() / (digest() + ".db"); }
};

TEST_F(InitialsIndexTest, FirstStartBuildsOneFileNamedByTheDigestAndLaterStartsReuseIt) {
    auto first = makeEngine();
    ASSERT_TRUE(first->prepare()) << first->failureReason().value_or("");
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
    EXPECT_EQ(entryTexts(first->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥"}));  // zhong+guo and zhang+ge share zg

    // Inode and write time together show reuse: a new file moved into place would change the
    // inode, and a rewrite in place would change the time.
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
    // Taken before the lexicon is rewritten, since digest() reads whatever file is there at the
    // time.
    const std::string oldName = digest() + ".db";
    auto rows = testing::standardRows();
    rows.push_back({"zhonggong", {"zhong", "gong"}, "中共", 5});
    resources = testing::FixtureResources::write(resources.folder, rows);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare());
    auto expected = std::vector<std::string>{oldName, digest() + ".db"};
    // Which digest sorts first depends on the lexicons' bytes, so the expected names are sorted
    // rather than listed by age.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indexFolderContents(), expected);
    // The added word is only in the new lexicon, so seeing it shows that the answer does not come
    // from the first index.
    EXPECT_EQ(entryTexts(engine->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥", "中共"}));
}

// Each way an index file can go bad is noticed on open and rebuilt once.
struct DamageCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*damage)(const std::filesystem::path& index);
};

class DamagedIndexTest : public InitialsIndexTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndexTest, IsDeletedAndRebuilt) {
    // The engine is a temporary and is gone by the end of this statement, before the file it built
    // is damaged.
    ASSERT_TRUE(makeEngine()->prepare());
    GetParam().damage(indexPath());

    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    // An assertion rather than an expectation, because front() below needs an entry. Exactly one
    // error also means that the damage was reported once.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors().front(), HasSubstr("rebuilding"));
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
    EXPECT_EQ(entryTexts(engine->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥"}));
}

// The first two cases spoil the file's bytes. The other three leave a database that SQLite opens
// without complaint, so only a check of its contents can notice them. RowsMissing deletes the very
// key that the test looks up afterwards.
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
    // Stands for a second builder that finishes after the index is already in place.
    const auto temporary = indexFolder() / "LATE-BUILDER.tmp";
    testing::writeText(temporary, "another build");
    EXPECT_EQ(InitialsIndexBuilder::moveIntoPlace(temporary, indexPath()), IndexMoveResult::destinationExists);
    // An unchanged inode shows that the late file did not replace the index.
    EXPECT_EQ(inodeOf(indexPath()), existing);
    EXPECT_TRUE(InitialsIndex::openVerified(indexPath(), digest()).index.has_value());
}

TEST_F(InitialsIndexTest, ConcurrentFirstStartsAllSucceedWithOneIndex) {
    std::vector<std::unique_ptr<MacOSPinyinDecoder>> engines;
    for (int i = 0; i < 4; ++i) engines.push_back(makeEngine());
    // Ints rather than bools: std::vector<bool> packs its elements into shared bytes, so threads
    // writing neighbouring results would race.
    std::vector<int> prepared(engines.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        // The index is captured by value because the loop changes i while the threads run; each
        // thread writes only its own element.
        threads.emplace_back([&, i] { prepared[i] = engines[i]->prepare() ? 1 : 0; });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(prepared, std::vector<int>(engines.size(), 1));
    // A single entry also means that no builder left a temporary file behind.
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
}

// Overwrites the header of the entries table's last leaf page: a full scan of
// the table then fails, while count(*) still reads the smaller key index.
void damageLastTableLeaf(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // dbstat lists the pages of each b-tree under its own name, so the filter picks leaves of the
    // table and not of its indexes. The leaf taken is the one with the highest page number.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno,(SELECT page_size FROM pragma_page_size) FROM dbstat "
                                 "WHERE name='entries' AND pagetype='leaf' ORDER BY pageno DESC LIMIT 1",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const auto page = sqlite3_column_int64(statement, 0);
    const auto pageSize = sqlite3_column_int64(statement, 1);
    sqlite3_finalize(statement);
    // Closed before the file is changed underneath SQLite.
    sqlite3_close(db);
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the file.
    std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite numbers pages from 1, so page 5 of 4096-byte pages starts at byte 16384.
    file.seekp((page - 1) * pageSize);
    // Sixteen bytes cover the eight-byte header of a leaf page, whose first byte must be a known
    // page type; 0x7f is none of them.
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
    // Written after the damage, so the manifest is made from the file as the engine will find it.
    testing::writeText(resources.manifest(),
                       testing::manifestFor(resources.database(), static_cast<std::int64_t>(rows.size())));

    auto engine = makeEngine();
    EXPECT_FALSE(engine->prepare());
    EXPECT_EQ(engine->failureReason(), "invalid(\"无法建立完整简拼索引\")");
    // Neither a partial index nor a temporary file may stay behind.
    EXPECT_TRUE(indexFolderContents().empty());
}


// A pattern lookup, row for row, as its statement run on the index file answers it.
class PatternRowsTest : public InitialsIndexTest {
protected:
    // One row as plain values, with "-" for a null column so that visited() and statementRows()
    // can be compared directly.
    struct Row {
        std::string pinyin, lengths, word;
        std::int64_t weight;
        friend bool operator==(const Row&, const Row&) = default;
    };

    void SetUp() override {
        InitialsIndexTest::SetUp();
        auto rows = testing::standardRows();
        // Many readings under zg, three of them of equal weight.
        const std::vector<testing::FixtureRow> zg{
            {"zhengguo", {"zheng", "guo"}, "郑国", 300}, {"zhonggong", {"zhong", "gong"}, "中共", 900},
            {"zigou", {"zi", "gou"}, "自购", 300},       {"zhonggu", {"zhong", "gu"}, "中古", 300},
            {"zaogao", {"zao", "gao"}, "糟糕", 700},     {"zhuangge", {"zhuang", "ge"}, "壮哥", 5},
        };
        rows.insert(rows.end(), zg.begin(), zg.end());
        // Enough rows of one weight that only a stable order keeps them in
        // key order behind the preferred words.
        for (char c = 'a'; c <= 't'; ++c) {
            const std::string first = std::string("zo") + c;
            // Twenty rows, from zoa+ge to zot+ge, all of weight 7.
            rows.push_back({first + "ge", {first, "ge"}, "词" + std::string(1, c), 7});
        }
        resources = testing::FixtureResources::write(resources.folder, rows);
        // Needed only to build the index file. It is gone when SetUp ends, and the tests open the
        // file on their own.
        auto engine = makeEngine();
        ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    }

    std::optional<InitialsIndex> open() const { return InitialsIndex::openVerified(indexPath(), digest()).index; }

    static std::vector<Row> visited(const InitialsIndex& index, std::string_view pattern,
                                    const std::vector<std::string>& preferred, std::size_t most,
                                    const CancellationProbe& cancelled = neverCancelled) {
        std::vector<Row> rows;
        index.visitPatternRows(
            "zg", pattern, preferred,
            [&](const LexiconRow& row) {
                rows.push_back({std::string(row.pinyin.value_or("-")), std::string(row.syllableLengths.value_or("-")),
                                std::string(row.word.value_or("-")), row.weight});
            },
            [&] { return rows.size() < most; }, cancelled);
        return rows;
    }

    // The lookup's own statement, run directly on the file.
    std::vector<Row> statementRows(std::string_view pattern, const std::vector<std::string>& preferred,
                                   std::size_t most) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(indexPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, InitialsIndex::patternLookupSql(preferred).c_str(), -1, &statement, nullptr),
                  SQLITE_OK);
        // Parameter 1 is the key, 2 the pattern, and the preferred words follow from 3: two words
        // take 3 and 4.
        sqlite3_bind_text(statement, 1, "zg", -1, SQLITE_TRANSIENT);
        // The length is passed because a string_view need not end in a NUL.
        sqlite3_bind_text(statement, 2, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
        for (std::size_t i = 0; i < preferred.size(); ++i) {
            sqlite3_bind_text(statement, static_cast<int>(3 + i), preferred[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        std::vector<Row> rows;
        const auto text = [&](int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
            return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                         : std::string("-");
        };
        // The size is checked first, so no step is taken beyond the last row wanted.
        while (rows.size() < most && sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back({text(0), text(1), text(2), sqlite3_column_int64(statement, 3)});
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(PatternRowsTest, AnswersAsTheStatementDoes) {
    const auto index = open();
    ASSERT_TRUE(index);
    // No preference, two words, a repeated word, a word the lexicon lacks, standard words against
    // their usual order, and one of the equal-weight rows.
    const std::vector<std::vector<std::string>> preferences{
        {}, {"中古", "糟糕"}, {"糟糕", "中古", "糟糕"}, {"不在"}, {"张哥", "中国"}, {"词k", "中古"}};
    // x*y* matches nothing, as every reading under zg starts with z.
    const std::vector<std::string> patterns{"zh*g*",   "z*g*",   "zhong*g*", "zhong*gu*", "zh*guo*",
                                            "zi*g*",   "zhong*", "x*y*",     "zh?ng*g*",  "z*[gh]*"};
    for (const auto& preferred : preferences) {
        for (const std::string& pattern : patterns) {
            // 100 is more than the key's rows, so it compares whole answers; 2 compares answers
            // cut short.
            for (const std::size_t most : {std::size_t{100}, std::size_t{2}}) {
                const auto expected = statementRows(pattern, preferred, most);
                EXPECT_EQ(visited(*index, pattern, preferred, most), expected)
                    << pattern << " with " << preferred.size() << " preferred, at most " << most;
                if (pattern == "z*g*" && most == 100) {
                    // Two standard words and the six added in SetUp make 8, before the twenty
                    // equal-weight rows.
                    EXPECT_GE(expected.size(), 8u);  // the case has rows to order
                }
            }
        }
    }
}

// The index writes TEXT readings and words; a file with other values is
// answered by the statement itself.
TEST_F(PatternRowsTest, ValuesThatAreNotTextAnswerAsTheStatementDoes) {
    // The cast keeps the bytes but changes the storage class, and SQLite never treats a BLOB as
    // equal to a TEXT value. It runs before open(), so the index is read with the changed values.
    runSql(indexPath(),
           "UPDATE initials SET pinyin=CAST(pinyin AS BLOB) WHERE word='郑国';"
           "UPDATE initials SET word=CAST(word AS BLOB) WHERE word='中古';");
    const auto index = open();
    ASSERT_TRUE(index);
    for (const std::vector<std::string>& preferred : {std::vector<std::string>{}, {"中古", "郑国"}}) {
        for (const std::string_view pattern : {"zh*g*", "zheng*guo*"}) {
            EXPECT_EQ(visited(*index, pattern, preferred, 100), statementRows(pattern, preferred, 100))
                << pattern << " with " << preferred.size() << " preferred";
        }
    }
}

TEST_F(PatternRowsTest, AReadCancelledMidwayKeepsNothingShort) {
    const auto index = open();
    ASSERT_TRUE(index);
    int live = 3;  // two rows of the key are read, then the probe turns
    // Answers false three times, as live goes 3, 2, 1, and true on every later call.
    const CancellationProbe turning = [&] { return live-- <= 0; };
    EXPECT_TRUE(visited(*index, "z*g*", {}, 100, turning).empty());
    // Asks the same index object again: rows left from the cancelled read must not pass for the
    // key's full set.
    EXPECT_EQ(visited(*index, "z*g*", {}, 100), statementRows("z*g*", {}, 100));
}

}  // namespace
}  // namespace orvane::engine
