// Exact, prefix and initials lookups on a prepared fixture lexicon.
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/lookup/pinned_words.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"
#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/preference_order_sql.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::PreparedEngineFixture;
using testing::entryTexts;
using ::testing::HasSubstr;
using ::testing::Not;

// Answers false for its first `liveCalls` calls, then true.
class ProbeThatTurns {
public:
    // Both constructor argument and later countdown live in this object; the probes it hands out
    // keep no count of their own.
    explicit ProbeThatTurns(int liveCalls) : remaining_(liveCalls) {}
    // The returned closure captures `this`, so the object must outlive every probe taken from it,
    // and copies of a probe draw on the same count.
    CancellationProbe probe() {
        // The test happens before the decrement. With 2 live calls the first two calls compare 2
        // and 1 with zero and answer false, and the third compares 0 and answers true. The count
        // keeps falling after that, so the answer stays true; with 0 the very first call cancels.
        return [this] { return remaining_-- <= 0; };
    }

private:
    int remaining_;
};

class LookupTest : public PreparedEngineFixture {};

TEST_F(LookupTest, ExactModeAnswersEveryWordOfTheReadingHeaviestFirstAndIgnoresTheLimit) {
    // The limit of 1 is passed on purpose: three words still come back, which shows that exact
    // mode does not cut its list.
    const auto xian = engine->entries("xian", LookupMode::exact, 1, neverCancelled);
    EXPECT_EQ(entryTexts(xian), (std::vector<std::string>{"先", "西安", "线"}));
    ASSERT_EQ(xian.size(), 3u);
    // The reading is stored as joined letters, so the one-syllable xian and the two-syllable xi an
    // share one key. The syllable list is what tells them apart afterwards.
    EXPECT_EQ(xian[1].syllables, (std::vector<std::string>{"xi", "an"}));
    EXPECT_EQ(xian[1].weight, 300);
    EXPECT_EQ(entryTexts(engine->entries("nihao", LookupMode::exact, 0, neverCancelled)), std::vector<std::string>{"你好"});
    // The whole input has to be a reading. There is no falling back to nihao when the longer input
    // has no entry.
    EXPECT_TRUE(engine->entries("nihaoma", LookupMode::exact, 10, neverCancelled).empty());
}

TEST_F(LookupTest, PrefixModeFindsReadingsWhoseLastSyllableTheInputEndsInside) {
    // zhongguo: 8 - 3 = 5 < 6 letters typed; zhongguoren: 11 - 3 = 8, not below 6.
    EXPECT_EQ(entryTexts(engine->entries("zhongg", LookupMode::prefix, 10, neverCancelled)),
              std::vector<std::string>{"中国"});
    // The rule compares the reading's length without its last syllable to the letters typed: 11 -
    // 3 = 8 is below 9, so zhongguoren qualifies. zhongguo has only 8 letters and does not start
    // with the 9 typed.
    EXPECT_EQ(entryTexts(engine->entries("zhongguor", LookupMode::prefix, 10, neverCancelled)),
              std::vector<std::string>{"中国人"});
    // For zhong this is 5 - 5 = 0, below 4. For zhongguo it is 8 - 3 = 5, not below 4, so the
    // longer word stays out although it starts with the same letters.
    EXPECT_EQ(entryTexts(engine->entries("zhon", LookupMode::prefix, 10, neverCancelled)), std::vector<std::string>{"中"});
}

TEST_F(LookupTest, InitialsModeHonoursTheLimit) {
    EXPECT_EQ(entryTexts(engine->entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "张哥"}));
    // A cut keeps the front of the order, so the limit of 1 leaves the same word that leads the
    // uncut list.
    EXPECT_EQ(entryTexts(engine->entries("zg", LookupMode::initials, 1, neverCancelled)), std::vector<std::string>{"中国"});
    // Zero is a real limit here and yields nothing, unlike in exact mode, where 0 is passed
    // throughout and the full list is returned.
    EXPECT_TRUE(engine->entries("zg", LookupMode::initials, 0, neverCancelled).empty());
    // A negative limit means no cut: both words come back, as they did with 10.
    EXPECT_EQ(engine->entries("zg", LookupMode::initials, -1, neverCancelled).size(), 2u);
    EXPECT_EQ(entryTexts(engine->entries("zgr", LookupMode::initials, 10, neverCancelled)),
              std::vector<std::string>{"中国人"});
}

TEST_F(LookupTest, EmptyOrAlreadyCancelledLookupsAnswerNothing) {
    const CancellationProbe cancelled = [] { return true; };
    // All three modes are run because the empty input and the cancelled probe have to be honoured
    // by each of them, not just by the cached one.
    for (const auto mode : {LookupMode::exact, LookupMode::prefix, LookupMode::initials}) {
        EXPECT_TRUE(engine->entries("", mode, 10, neverCancelled).empty());
        EXPECT_TRUE(engine->entries("zg", mode, 10, cancelled).empty());
    }
    // Of the three modes, exact is the one whose answers the cache holds. Neither the empty input
    // nor the cancelled call may leave an empty list there, or a later lookup could be served that
    // instead of the words.
    EXPECT_EQ(engine->exactCacheSize(), 0u);
}

TEST_F(LookupTest, ALookupCancelledMidwayIsEmptyAndNotCached) {
    // A word's reading: a syllable's list was taken whole at preparation.
    ProbeThatTurns turning(2);  // the opening check and the first row pass, then it turns
    // Cancellation gives an empty list and not the rows read so far, so a caller cannot mistake a
    // partial answer for the whole one.
    EXPECT_TRUE(engine->entries("zhongguo", LookupMode::exact, 0, turning.probe()).empty());
    EXPECT_EQ(engine->exactCacheSize(), 0u);
    // Asking again with a live probe must reach the lexicon. Had the cancelled answer been stored,
    // this would come back empty.
    EXPECT_EQ(entryTexts(engine->entries("zhongguo", LookupMode::exact, 0, neverCancelled)),
              std::vector<std::string>{"中国"});
    EXPECT_EQ(engine->exactCacheSize(), 1u);
}

TEST_F(LookupTest, ExactCacheHoldsAtMost1024ReadingsAndEmptiesWhenFull) {
    // The standard rows stay in, because xian and nihao are looked up further down next to the
    // 1024 filler readings.
    auto rows = testing::standardRows();
    const auto filler = testing::fillerRows(1024);
    rows.insert(rows.end(), filler.begin(), filler.end());
    // The rows are written into the same folder, so a new engine is made and prepared below; the
    // one from the fixture was prepared before the filler rows existed.
    resources = testing::FixtureResources::write(resources.folder, rows);
    engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");

    // The answers are dropped, as only the effect on the cache matters. A final size of 1024 also
    // shows that each filler row has a reading of its own.
    for (const auto& row : filler) engine->entries(row.pinyin, LookupMode::exact, 0, neverCancelled);
    EXPECT_EQ(engine->exactCacheSize(), 1024u);
    // A hit on a full cache must not count as an insertion. If it did, the cache would be emptied
    // and the size would fall.
    engine->entries(filler[1].pinyin, LookupMode::exact, 0, neverCancelled);  // served from the cache
    EXPECT_EQ(engine->exactCacheSize(), 1024u);
    // A syllable's list is kept apart for the engine's life: it pushes no reading out.
    EXPECT_EQ(entryTexts(engine->entries("xian", LookupMode::exact, 0, neverCancelled)),
              (std::vector<std::string>{"先", "西安", "线"}));
    EXPECT_EQ(engine->exactCacheSize(), 1024u);
    // Storing into a full cache drops everything first and then adds the new reading: 1024 goes to
    // 0 and then to 1. No single older entry is picked for eviction.
    engine->entries("nihao", LookupMode::exact, 0, neverCancelled);  // the 1025th reading
    EXPECT_EQ(engine->exactCacheSize(), 1u);
}

TEST_F(LookupTest, AVocabularyInstalledAfterPreparationReachesEveryExactLookup) {
    // Each line holds the word, its syllables separated by blanks, and its weight, with tabs
    // between them.
    auto parsed = parseTypingVocabulary("尼\tni\t700\n你你\tni ni\t50\n", {"ni"});
    // The parser answers with a variant, so the alternative is asserted before `std::get`, which
    // would throw if another one were held.
    ASSERT_TRUE(std::holds_alternative<TypingVocabulary>(parsed));
    engine->installVocabulary(std::get<TypingVocabulary>(std::move(parsed)), "sha");
    // ni is a syllable, whose list was already taken at preparation. The installed word must be
    // merged into it by weight: 尼 at 700 goes ahead of the lexicon's 你 and 泥.
    EXPECT_EQ(entryTexts(engine->entries("ni", LookupMode::exact, 0, neverCancelled)),
              (std::vector<std::string>{"尼", "你", "泥"}));
    // A reading only the new vocabulary holds.
    EXPECT_EQ(entryTexts(engine->entries("nini", LookupMode::exact, 0, neverCancelled)),
              std::vector<std::string>{"你你"});
}

// Before preparation a lookup reads no lexicon: what it answered must not
// stand for the syllable once there is one.
TEST_F(LookupTest, ALookupBeforePreparationLeavesNothingBehind) {
    // The fixture's own engine is already prepared, so a second one is needed to ask a question
    // before preparation.
    auto fresh = makeEngine();
    // The question must be about a syllable, as syllable lists are kept for the engine's life; an
    // empty one kept from here would never be corrected.
    EXPECT_TRUE(fresh->entries("zhong", LookupMode::exact, 0, neverCancelled).empty());
    ASSERT_TRUE(fresh->prepare()) << fresh->failureReason().value_or("");
    EXPECT_EQ(entryTexts(fresh->entries("zhong", LookupMode::exact, 0, neverCancelled)), std::vector<std::string>{"中"});
    // Decoding is checked as well as the direct lookup, since a stale empty list for zhong would
    // also take 中 away from the candidates.
    const auto snapshot = fresh->decode("zhong", "", 9, {}, {}, neverCancelled);
    EXPECT_TRUE(std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(),
                            [](const MacOSPinyinCandidate& candidate) { return candidate.text == "中"; }));
}

// A reading neither the lexicon nor the vocabulary holds is answered empty
// without a statement and takes no place in the cache.
TEST_F(LookupTest, ReadingsTheLexiconLacksAreNotCached) {
    // An input with no reading behind it can be any string of letters, so storing such answers
    // would let them fill the cache and force out real readings.
    EXPECT_TRUE(engine->entries("ihaoz", LookupMode::exact, 0, neverCancelled).empty());
    EXPECT_EQ(engine->exactCacheSize(), 0u);
    EXPECT_EQ(entryTexts(engine->entries("nihao", LookupMode::exact, 0, neverCancelled)), (std::vector<std::string>{"你好"}));
    // The counterpart to the zero above: a reading the lexicon holds does take a place, so the
    // earlier size is not due to a cache that never fills.
    EXPECT_EQ(engine->exactCacheSize(), 1u);
}

TEST_F(LookupTest, LearnedWordsComeFirstAndSupplementaryWordsMergeByWeight) {
    const VocabularyWeights noWeights;
    const EntryMap noVocabulary;
    // A count of 0 does not make a word preferred. Only 张哥 is moved to the front, and 中国 follows
    // in the lexicon's own order.
    const LearnedCounts learned{{"zg", {{"张哥", 2}, {"中国", 0}}}};
    const SelectionHistory history;
    // The supplementary 中国 has weight 1, far below 自贡 at 50. If that copy won over the lexicon's,
    // 中国 would sort behind 自贡, so the expected order below also shows which duplicate survives.
    const EntryMap vocabularyInitials{{"zg", {{"zhongguo", {"zhong", "guo"}, "中国", 1}, {"zigong", {"zi", "gong"}, "自贡", 50}}}};
    ExactLookupCache cache;

    // The sources are positional, and several neighbours have the same type. The vocabulary by
    // initials belongs in the fifth place; here that place is empty, and in the second set it is
    // filled.
    const LookupSources learnedOnly{engine->lexiconDatabase(), engine->initialsIndex(), noWeights, noVocabulary,
                                    noVocabulary, noVocabulary, learned, history};
    EXPECT_EQ(entryTexts(LexiconLookup(learnedOnly, cache).entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"张哥", "中国"}));

    // The merge drops the duplicate 中国 and sorts by weight, which replaces the learned order.
    const LookupSources withVocabulary{engine->lexiconDatabase(), engine->initialsIndex(), noWeights, noVocabulary,
                                       vocabularyInitials, noVocabulary, learned, history};
    // Both learned words are still found, but 张哥 now ends up last because its weight is the lowest
    // of the three.
    EXPECT_EQ(entryTexts(LexiconLookup(withVocabulary, cache).entries("zg", LookupMode::initials, 10, neverCancelled)),
              (std::vector<std::string>{"中国", "自贡", "张哥"}));
    // The limit holds for the merged list. If it only cut the lexicon's rows, the two learned
    // words plus 自贡 would make three.
    EXPECT_EQ(entryTexts(LexiconLookup(withVocabulary, cache).entries("zg", LookupMode::initials, 2, neverCancelled)),
              (std::vector<std::string>{"中国", "自贡"}));
}

TEST_F(LookupTest, SupplementaryWeightRaisesTheLexiconRow) {
    // The key is the syllables joined by an apostrophe, then a colon, then the word. Joined
    // letters alone would not tell xi'an from xian.
    const VocabularyWeights weights{{"zhong'guo:中国", 9000}};
    const EntryMap none;
    const LearnedCounts learned;
    const SelectionHistory history;
    ExactLookupCache cache;
    // The three vocabularies are empty, so the single entry found can only be the lexicon's row,
    // with its weight replaced by the supplementary one.
    const LookupSources sources{engine->lexiconDatabase(), engine->initialsIndex(), weights, none, none, none,
                                learned, history};
    const auto found = LexiconLookup(sources, cache).entries("zhongguo", LookupMode::exact, 0, neverCancelled);
    // Asserted and not merely expected, as the next line indexes into the list. It also shows that
    // a weight adds no entry of its own.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].weight, 9000);
}

// Lookups must search the key, never scan the table.
std::string queryPlan(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening read-only means a wrong path is reported as an error; no empty database is created.
    // The checks here are EXPECT because an ASSERT cannot return from a function that gives back a
    // string.
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // EXPLAIN QUERY PLAN describes the statement without running it, so its parameters can stay
    // unbound. The length of -1 makes SQLite read up to the terminating zero.
    EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::string plan;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Column 3 of a plan row is the readable detail text; the columns before it are numbers
        // that link the steps.
        plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        plan += "\n";
    }
    // The statement goes before the connection: `sqlite3_close` refuses with SQLITE_BUSY while a
    // statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return plan;
}

TEST_F(LookupTest, QueryPlansSearchTheKeys) {
    // One preferred word is enough to bring the ordering clause into the SQL, which is the form
    // most likely to disturb the plan.
    const std::vector<std::string> preferred{"张哥"};
    const auto exact = queryPlan(resources.database(), LexiconDatabase::exactLookupSql());
    EXPECT_THAT(exact, HasSubstr("SEARCH entries USING PRIMARY KEY"));
    EXPECT_THAT(exact, HasSubstr("(pinyin=?)"));
    const auto prefix = queryPlan(resources.database(), LexiconDatabase::prefixLookupSql(preferred));
    EXPECT_THAT(prefix, HasSubstr("SEARCH entries USING PRIMARY KEY"));
    // A prefix is searched as a range of keys with a lower and an upper bound. SQLite prints > and
    // < in the plan whether or not a bound is inclusive.
    EXPECT_THAT(prefix, HasSubstr("(pinyin>? AND pinyin<?)"));
    // The index is a database of its own, named after the engine's version.
    const auto index = indexFolder() / (engine->version() + ".db");
    const auto initials = queryPlan(index, InitialsIndex::lookupSql({}));
    EXPECT_THAT(initials, HasSubstr("SEARCH initials USING PRIMARY KEY (key=?)"));
    EXPECT_THAT(initials, Not(HasSubstr("TEMP B-TREE")));  // the key order is the answer's order
    // A preferred word adds a CASE term that the key order cannot supply, so a sorting step is
    // tolerated here and only the search by key is required.
    EXPECT_THAT(queryPlan(index, InitialsIndex::lookupSql(preferred)), HasSubstr("(key=?)"));
}

TEST_F(LookupTest, ProgressHandlerInterruptsARunningStatement) {
    const CancellationProbe cancelled = [] { return true; };
    const auto& connection = engine->lexiconDatabase()->connection();
    // Counting to fifty million gives the handler plenty of steps to be called in; a short
    // statement could finish before its first call.
    const char* longQuery =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<50000000) SELECT count(*) FROM c";
    {
        // The guard is confined to this block because its destructor takes the handler off. Left
        // in place, the always-true probe could interrupt the count that follows.
        ProgressHandlerGuard guard(connection, cancelled);
        // An interrupted statement yields -1, which no count can produce.
        EXPECT_EQ(connection.scalar(longQuery), -1);
    }
    const auto rowCount = static_cast<std::int64_t>(testing::standardRows().size());
    EXPECT_EQ(connection.scalar("SELECT count(*) FROM entries"), rowCount);  // the handler is gone again
}

// Reading rows needs no database.
struct RowCase {
    const char* name;
    std::string reading;
    // One byte per syllable, giving that syllable's length in bytes of the reading, not in
    // characters.
    std::string lengths;
    // Empty when the blob does not fit the reading, which differs from a list without syllables.
    std::optional<std::vector<std::string>> syllables;
};

class SplitSyllablesTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(SplitSyllablesTest, CutsTheReadingByTheBlob) {
    EXPECT_EQ(splitSyllables(GetParam().reading, GetParam().lengths), GetParam().syllables);
}

// The lengths must add up to the reading exactly: for the 8 bytes of zhongguo, 5 + 3 fits, 5 + 2 =
// 7 and 5 + 4 = 9 do not. A zero length is refused even though 0 + 5 + 3 is 8; that blob states
// its size because its first byte would end a C string. In the last case 2 + 1 = 3 fits, but the
// cut splits a two-byte character, and each half becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Blobs, SplitSyllablesTest,
    ::testing::Values(RowCase{"TwoSyllables", "zhongguo", "\x05\x03", std::vector<std::string>{"zhong", "guo"}},
                      RowCase{"OneSyllable", "a", "\x01", std::vector<std::string>{"a"}},
                      RowCase{"SumTooSmall", "zhongguo", "\x05\x02", std::nullopt},
                      RowCase{"SumTooLarge", "zhongguo", "\x05\x04", std::nullopt},
                      RowCase{"ZeroLength", "zhongguo", std::string("\x00\x05\x03", 3), std::nullopt},
                      RowCase{"EmptyBlob", "zhongguo", "", std::nullopt},
                      RowCase{"CutInsideACharacter", "n\xC7\x9A", "\x02\x01",
                              std::vector<std::string>{"n\xEF\xBF\xBD", "\xEF\xBF\xBD"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Looking a reading's words up by text answers what filtering its exact list
// answers, from whichever source the list comes (the cache, a pinned
// syllable, the stores, or none for a reading the set lacks), and asks the
// probe as often. Lists here carry a text twice to show the order kept.
TEST(ExactEntriesWithText, AnswerAsFilteringTheExactList) {
    const VocabularyWeights weights;
    // Both database pointers are null in the sources below, so this vocabulary is the only store
    // that can answer zhongguo.
    const EntryMap vocabulary{{"zhongguo", {{"zhongguo", {"zhong", "guo"}, "中国", 2000}}}};
    const EntryMap none;
    const LearnedCounts learned;
    const SelectionHistory history;
    ReadingSet readings;
    for (const char* reading : {"hao", "xian", "zhongguo"}) readings.add(reading);
    // The set is sealed once all readings are in and before any lookup uses it. zz is left out to
    // reach the path for unknown readings.
    readings.seal();
    const std::vector<Entry> hao{{"hao", {"hao"}, "好", 600}, {"hao", {"hao"}, "号", 400}, {"hao", {"hao"}, "好", 100}};
    SyllableWords pinned;
    pinned.emplace("hao", PinnedWords(std::make_shared<const std::vector<Entry>>(hao)));
    const LookupSources sources{nullptr, nullptr, weights, vocabulary, none, none, learned, history, &readings, &pinned};
    // Each run gets its own cache with the same contents, so a reading stored by one lookup cannot
    // turn the next one into a cache hit or blur the size comparison.
    const auto freshCache = [] {
        ExactLookupCache cache;
        cache.store("xian", {{"xian", {"xian"}, "先", 350}, {"xian", {"xi", "an"}, "西安", 300}, {"xian", {"xian"}, "先", 9}});
        return cache;
    };

    struct Case {
        const char* source;
        const char* reading;
        const char* text;
        std::size_t found;
    };
    const Case cases[] = {
        {"cached", "xian", "先", 2},  {"pinned", "hao", "好", 2},     {"pinned, absent text", "hao", "你", 0},
        {"stores", "zhongguo", "中国", 1}, {"not in the set", "zz", "中", 0}, {"empty reading", "", "", 0},
    };
    for (const Case& c : cases) {
        // 0 cancels at the opening check, 1 and 2 cancel soon after, and 100 leaves room for a
        // complete answer.
        for (const int liveCalls : {0, 1, 2, 100}) {
            ExactLookupCache listCache = freshCache();
            ExactLookupCache textCache = freshCache();
            ProbeThatTurns listProbe(liveCalls);
            ProbeThatTurns textProbe(liveCalls);
            int listCalls = 0;
            int textCalls = 0;
            // The comma operator counts the call first and then returns the probe's answer. The
            // captured probe is a copy, but it still counts down in `listProbe`.
            const CancellationProbe countedList = [&, probe = listProbe.probe()] { return ++listCalls, probe(); };
            const CancellationProbe countedText = [&, probe = textProbe.probe()] { return ++textCalls, probe(); };
            std::vector<Entry> expected;
            for (const Entry& entry : *LexiconLookup(sources, listCache).exactEntries(c.reading, countedList)) {
                // This is the reference answer: the full list filtered by text, keeping its order
                // and its repeated texts.
                if (entry.text == c.text) expected.push_back(entry);
            }
            std::vector<Entry> found;
            LexiconLookup(sources, textCache)
                .visitExactEntriesWithText(c.reading, c.text, [&](const Entry& entry) { found.push_back(entry); },
                                           countedText);
            EXPECT_EQ(found, expected) << c.source << ", live calls " << liveCalls;
            // Equal call counts mean a probe that turns at a given call stops both lookups at the
            // same point, so the faster path is not slower to notice a cancellation.
            EXPECT_EQ(textCalls, listCalls) << c.source << ", live calls " << liveCalls;
            // Both ways must treat the cache alike: neither stores a reading, or a cancelled
            // answer, that the other would not.
            EXPECT_EQ(textCache.size(), listCache.size()) << c.source << ", live calls " << liveCalls;
            // The fixed count is checked only for the full run, since an early cancellation may
            // leave nothing. It guards against both sides agreeing on a wrong answer.
            if (liveCalls == 100) {
                EXPECT_EQ(found.size(), c.found) << c.source;
            }
        }
    }
}

// Searching a pinned list by text finds what reading it through finds, in
// its order: here 300 entries share twelve texts, so a search that lost the
// list order of equal texts, or missed the first or last of a run, shows.
TEST(PinnedWordsTest, FindsEveryEntryWithTheTextInListOrder) {
    const std::vector<std::string> alphabet{"好", "号", "郝", "浩", "耗", "豪", "毫", "昊", "皓", "蒿", "嚎", "壕"};
    std::vector<Entry> list;
    for (int i = 0; i < 300; ++i) {
        // `i * 7 % 11` lies in 0 to 10 and `i % 2` adds at most 1, so the index stays within the
        // twelve texts; i = 3 gives 21 % 11 + 1 = 11, the last one. The weight 1000 - i is unique,
        // so entries with equal text still differ and a swapped pair is noticed.
        list.push_back({"hao", {"hao"}, alphabet[static_cast<std::size_t>(i * 7 % 11 + i % 2)], 1000 - i});
    }
    // The pinned words get a copy of the list, and the original stays untouched for the plain scan
    // below.
    const PinnedWords pinned(std::make_shared<const std::vector<Entry>>(list));
    std::vector<std::string> asked = alphabet;
    // In no entry: before every text, after every text, and between two.
    for (const char* absent : {"", "你", "\xEF\xBF\xBF", "号\x01"}) asked.push_back(absent);
    for (const std::string& text : asked) {
        std::vector<Entry> expected;
        for (const Entry& entry : list) {
            if (entry.text == text) expected.push_back(entry);
        }
        std::vector<Entry> found;
        pinned.forEachWithText(text, [&](const Entry& entry) { found.push_back(entry); });
        EXPECT_EQ(found, expected) << text;
    }
}

TEST(ReadEntry, NullColumnsGiveNoEntry) {
    const VocabularyWeights none;
    // The columns are the reading, the syllable lengths, the word and the weight. Each of the
    // first three is missing once.
    EXPECT_EQ(readEntry(LexiconRow{std::nullopt, "\x02", "你", 1}, none), std::nullopt);
    EXPECT_EQ(readEntry(LexiconRow{"ni", std::nullopt, "你", 1}, none), std::nullopt);
    EXPECT_EQ(readEntry(LexiconRow{"ni", "\x02", std::nullopt, 1}, none), std::nullopt);
    // With all columns present the length 2 cuts ni into one syllable, and the weight 7 passes
    // through as there is no supplementary weight.
    EXPECT_EQ(readEntry(LexiconRow{"ni", "\x02", "你", 7}, none), (Entry{"ni", {"ni"}, "你", 7}));
}

TEST(PreferredWords, MostRecentFirstThenCountThenWord) {
    const LearnedCounts learned{{"shi", {{"是", 5}, {"事", 5}, {"市", 9}, {"时", 1}, {"式", 0}}}};
    const SelectionHistory history{{"shi", {{"是"}, {"时"}, {"是"}}}};
    // The history's words lead, with the repeated 是 listed once, and 时 precedes 市 despite counts
    // of 1 against 9. The remaining words follow by count, 市 with 9 and 事 with 5, and 式 is left
    // out for its count of 0.
    EXPECT_EQ(preferredWords("shi", learned, history), (std::vector<std::string>{"是", "时", "市", "事"}));
    EXPECT_TRUE(preferredWords("ni", learned, history).empty());
}

TEST(PreferredWords, OrderingClauseNumbersItsParameters) {
    const std::vector<std::string> two{"甲", "乙"};
    // The first number is the caller's next free parameter, so two words take ?4 and ?5. The
    // trailing comma lets further ordering terms follow directly.
    EXPECT_EQ(preferenceOrderSQL(two, 4), "CASE word WHEN ?4 THEN 0 WHEN ?5 THEN 1 ELSE 2 END,");
    // Without words the clause vanishes, comma included, so the rest of the ordering stands alone.
    EXPECT_EQ(preferenceOrderSQL({}, 4), "");
}

}  // namespace
}  // namespace orvane::engine
