// Checks of the lexicon built from the real Debian data (label "data").
#include "base/atomic_file.h"
#include "base/sha256.h"
#include "tools/pinyin_lexicon/han_text.h"
#include "tools/pinyin_lexicon/libime_dictionary_reader.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"
#include "tools/pinyin_lexicon/reading_inference.h"
#include "tools/pinyin_lexicon/simplified_converter.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

#include <sqlite3.h>

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// The folder comes from a build-time macro, so the tests read the same lexicon whatever directory
// they are started from.
const fs::path kResources = ORVANE_PINYIN_RESOURCE_DIR;

// Lets unique_ptr close the connection. sqlite3_close refuses while a prepared statement is still
// open, so each test must finalize its statements before the fixture goes away.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// GoogleTest makes a fresh fixture for each test, so each one opens its own connection and shares
// no state with the others.
class BuiltLexicon : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error here and not a new empty database.
        ASSERT_EQ(sqlite3_open_v2(database().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        db_.reset(raw);
    }

    static fs::path database() { return kResources / "wanxiang_full_lexicon.db"; }
    static fs::path manifest() { return kResources / "wanxiang_full_lexicon.version"; }

    // Gives the first column of the first row as an integer. It stays -1 when the SQL does not
    // compile or yields no row, so a count query that returns -1 has failed, while 0 is a real
    // answer. Finalizing a null statement does nothing, so both paths can share the cleanup.
    std::int64_t scalar(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        std::int64_t value = -1;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

    // 1-based position of the word among the rows of its reading, heaviest first (ties
    // by word, as the engine's exact lookup orders them); 0 when absent.
    std::int64_t rank(const std::string& pinyin, const std::string& word) const {
        // An absent word has to be caught first: the join below would find no row for it and count
        // 0, which would make it look like rank 1.
        if (scalar("SELECT count(*) FROM entries WHERE pinyin='" + pinyin + "' AND word='" + word + "'") != 1)
            return 0;
        // Counts the rows that come before the word and adds one, so two heavier rows of the same
        // reading give rank 3.
        return 1 + scalar("SELECT count(*) FROM entries e, entries w WHERE w.pinyin='" + pinyin + "' AND w.word='" +
                          word + "' AND e.pinyin=w.pinyin AND (e.weight>w.weight OR (e.weight=w.weight AND e.word<w.word))");
    }

    std::unique_ptr<sqlite3, DatabaseCloser> db_;
};

TEST_F(BuiltLexicon, ManifestMatchesTheDatabase) {
    const auto bytes = base::readWholeFile(database());
    ASSERT_TRUE(bytes.has_value());
    const std::int64_t rows = scalar("SELECT count(*) FROM entries");
    // A lower bound, not an exact size, so that updated source data does not break the test while
    // a badly truncated build does.
    EXPECT_GT(rows, 250'000);
    EXPECT_EQ(scalar("SELECT CAST(value AS INTEGER) FROM metadata WHERE key='entry_count'"), rows);
    EXPECT_EQ(scalar("SELECT count(*) FROM pragma_table_info('entries') WHERE name='pinyin' AND pk=1"), 1);
    // The whole text is compared, so the order of the three lines and the final newline are part
    // of the format. A manifest that cannot be read is an empty optional and never equals the
    // string.
    EXPECT_EQ(base::readWholeFile(manifest()), "sha256=" + base::sha256Hex(*bytes) + "\nsize=" +
                                                   std::to_string(bytes->size()) + "\nentry_count=" +
                                                   std::to_string(rows) + "\n");
}

TEST_F(BuiltLexicon, HoldsCommonWordsUnderTheirRightReadings) {
    struct Case {
        const char* pinyin;
        const char* word;
        // The lowest place still accepted: 1 demands the heaviest row of the reading. 先 and 西安
        // share xian, so 先 must lead while 西安 may stand anywhere in the first ten.
        std::int64_t worstRank;
    };
    const Case cases[] = {
        {"nihao", "你好", 1}, {"zhongguo", "中国", 1}, {"yinhang", "银行", 1}, {"lvse", "绿色", 1},
        {"xian", "西安", 10}, {"xian", "先", 1},      {"zhangda", "长大", 1}, {"liaojie", "了解", 1},
        {"weixin", "微信", 1}, {"n", "嗯", 3},        {"ng", "嗯", 3},       {"m", "呣", 3},
        // A pair from the language model's prediction table, not a dictionary word.
        {"shanghaipudong", "上海浦东", 1},
    };
    for (const auto& c : cases) {
        const auto position = rank(c.pinyin, c.word);
        // The lower bound is needed because rank gives 0 for a missing word, which would pass the
        // upper bound.
        EXPECT_GE(position, 1) << c.pinyin << " " << c.word << " is missing";
        EXPECT_LE(position, c.worstRank) << c.pinyin << " " << c.word;
    }
    // 0202 is xi + an, two syllables of two letters. The comparison runs inside SQL and gives 1 or
    // 0, or -1 from scalar when the row is missing.
    EXPECT_EQ(scalar("SELECT hex(syllable_lengths) = '0202' FROM entries WHERE pinyin='xian' AND word='西安'"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM entries WHERE word='嗯' AND pinyin='eng'"), 0);
}

TEST_F(BuiltLexicon, EveryRowIsAValidSimplifiedReading) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_.get(), "SELECT pinyin,syllable_lengths,word,weight FROM entries", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    // Bad rows are counted and reported once at the end, so a systematic error does not print a
    // failure for every row.
    std::size_t bad = 0;
    std::vector<std::string> sample;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string pinyin(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
        const int blobSize = sqlite3_column_bytes(statement, 1);
        const std::string word(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        std::size_t offset = 0;
        int syllables = 0;
        bool valid = blobSize > 0 && sqlite3_column_int64(statement, 3) >= 1 && isHanWord(word);
        // Each blob byte is the letter count of one syllable. For zhongguo with 5 and 3 the walk
        // checks "zhong" at offset 0 and "guo" at offset 5, and ends at 8, the length of the
        // reading.
        for (int i = 0; valid && i < blobSize; ++i) {
            // The range test must stand before substr, which throws when the offset lies past the
            // end. Values under 128 stay single-byte characters when the blob is read as text.
            valid = blob[i] > 0 && blob[i] < 128 && offset + blob[i] <= pinyin.size() &&
                    isValidSyllable(std::string_view(pinyin).substr(offset, blob[i]));
            offset += blob[i];
            ++syllables;
        }
        const auto points = codePoints(word);
        // The lengths must use up the reading exactly, and there must be one syllable per
        // character. The test of points comes before its dereference because codePoints may give
        // no result.
        valid = valid && offset == pinyin.size() && points && static_cast<int>(points->size()) == syllables;
        if (!valid) {
            ++bad;
            if (sample.size() < 5) sample.push_back(pinyin + " " + word);
        }
    }
    sqlite3_finalize(statement);
    EXPECT_EQ(bad, 0u) << (sample.empty() ? "" : sample.front());
    // Every standard syllable is a one-character reading, so the engine's syllable
    // inventory is complete.
    EXPECT_EQ(scalar("SELECT count(DISTINCT pinyin) FROM entries WHERE length(word)=1"), 418);
}

TEST_F(BuiltLexicon, WordsAreSimplified) {
    // Spot check through the same opencc conversion the builder uses: a sample of words is
    // left unchanged by it.
    sqlite3_stmt* statement = nullptr;
    // The fixed order makes the sample the same on each run over the same database.
    ASSERT_EQ(sqlite3_prepare_v2(db_.get(), "SELECT DISTINCT word FROM entries ORDER BY word", -1, &statement, nullptr),
              SQLITE_OK);
    std::vector<std::string> words;
    // Takes the first word and then each fiftieth one, which keeps the conversion short.
    for (std::size_t i = 0; sqlite3_step(statement) == SQLITE_ROW; ++i)
        if (i % 50 == 0) words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    const SimplifiedConverter converter(ORVANE_OPENCC_PROGRAM, ORVANE_OPENCC_T2S_CONFIG, orvane::testing::testHome());
    const auto converted = converter.convert(words);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(converted));
    const auto& simplified = std::get<std::vector<std::string>>(converted);
    std::size_t changed = 0;
    // Compares by position: the converter answers with one line per word, in the order given.
    for (std::size_t i = 0; i < words.size(); ++i) changed += words[i] != simplified[i] ? 1 : 0;
    EXPECT_EQ(changed, 0u);
}

// Words spelt from their parts are checked against libime's own readings: each sampled
// word is hidden from the inference, which must then either decline or agree.
TEST(ReadingInferenceOnRealData, AgreesWithLibimeOnWordsItHasNotSeen) {
    std::ifstream in(ORVANE_LIBIME_DICTIONARY_TEXT, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    ReadingInference::KnownReadings known;
    // Gathers the rows by word, so a word with several readings gets several entries. A row
    // without a share counts as 1.0.
    for (const auto& row : readLibimeDictionary(in).readings)
        if (isHanWord(row.word)) known[row.word].push_back({row.syllables, row.share.value_or(1.0)});
    std::vector<std::string> sample;
    std::size_t seen = 0;
    // Only words with a single reading have one right answer, and a single character has no parts
    // to be spelt from. The counter stands last in the condition, so it advances for eligible
    // words only and picks the 1st, 41st, 81st and so on.
    for (const auto& [word, readings] : known)
        if (readings.size() == 1 && codePoints(word)->size() >= 2 && seen++ % 40 == 0) sample.push_back(word);
    ASSERT_GT(sample.size(), 2000u);

    std::size_t answered = 0, agreed = 0;
    for (const auto& word : sample) {
        // Takes the entry out of the map but keeps it alive in the node handle, which holds the
        // expected reading. The inference is built after this, so it cannot see the word.
        auto hidden = known.extract(word);
        const auto inferred = ReadingInference(known).infer(word);
        if (inferred) {
            ++answered;
            agreed += *inferred == hidden.mapped().front().syllables ? 1 : 0;
        }
        // Puts the word back so that the next round hides one word only; otherwise the known
        // readings would shrink as the loop goes on.
        known.insert(std::move(hidden));
    }
    // Declining is allowed but limited: with 2001 samples at least 1801 need an answer.
    EXPECT_GT(answered, sample.size() * 9 / 10);
    // Agreement is measured against the answered words, so a declined word does not count as a
    // wrong one.
    EXPECT_GT(agreed, answered * 98 / 100) << agreed << " of " << answered;
}

}  // namespace
}  // namespace orvane::tools
