// Selection learning: limits, persistence in the suite, the version counter,
// learned ordering and clearing.
#include "macos/DizadUzazar/engine/learning/selection_learning.h"

#include <atomic>
#include <functional>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/learning/learned_candidate_order.h"
#include "macos/DizadUzazar/engine/learning/learning_codec.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

using Candidate = MacOSPinyinCandidate;
using Kind = MacOSPinyinCandidate::Kind;
using prefs::Value;

// This is also the name LearningSuite::nameFrom falls back to when the environment sets no
// override.
constexpr const char* kSuite = "com.plaxon.inputmethod.vernio.learning";
// A fixed start time, so tests can add exact offsets and compare stored seconds without reading
// the clock.
const base::Instant kMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

// Copies the JSON byte for byte, so a comparison with a stored value also checks member order and
// spacing.
prefs::Value dataOf(std::string_view json) {
    return Value(prefs::Data{std::vector<std::uint8_t>(json.begin(), json.end())});
}

class SelectionLearningTest : public ::testing::Test {
protected:
    // First, so they outlive the learning, whose suite writes to the store until it is destroyed.
    prefs::RecordingPreferenceStore store;
    // Declared before the learning because members are built in order and the learning takes this
    // counter. Tests read it here to see which calls counted as a change.
    LearningVersion version;
    SelectionLearning learning{LearningSuite(store, kSuite), version};

    // Records a choice whose candidate has no reading and consumes the input's full byte length, 5
    // for "nihao". Calls that leave out the time all share kMorning, so only the order of the
    // calls tells such choices apart.
    void choose(std::string_view text, std::string_view input, base::Instant at = kMorning) {
        Candidate candidate{.text = std::string(text), .consumed = static_cast<int>(input.size())};
        learning.recordSelection(text, input, &candidate, SelectionAction::choose, at);
    }
    // Gives 0 for an unknown input or text, where at() alone would throw. The input must already
    // be in its learned form, such as "nihao" for "Ni Hao!".
    std::int64_t countOf(const std::string& input, const std::string& text) const {
        const auto& learned = learning.state().learned;
        if (!learned.contains(input) || !learned.at(input).contains(text)) return 0;
        return learned.at(input).at(text);
    }
};

// The 1001st choice leaves the count at 1000 but still advances the version, so the version
// follows accepted calls and not visible differences in the count. The history has its own,
// smaller limit of 64 events.
TEST_F(SelectionLearningTest, CountStopsAtOneThousand) {
    for (int i = 0; i < 1001; ++i) choose("你好", "nihao");
    EXPECT_EQ(countOf("nihao", "你好"), 1000);
    EXPECT_EQ(learning.state().selectionHistory.at("nihao").size(), 64u);
    EXPECT_EQ(version.current(), 1001);
}

TEST_F(SelectionLearningTest, ThirtyThirdTextEvictsTheOneChosenLongestAgo) {
    // Fills the input with w100 to w131, 32 texts. All carry the same time, so their age can come
    // only from their place in the history.
    for (int i = 0; i < 32; ++i) choose("w" + std::to_string(100 + i), "ab");
    choose("w100", "ab");  // now w101 is the oldest choice
    // The 33rd text. Only 34 events exist by now, so the 64-event history still holds every choice
    // and w101 is the oldest by it.
    choose("w200", "ab");
    const auto& texts = learning.state().learned.at("ab");
    EXPECT_EQ(texts.size(), 32u);
    EXPECT_FALSE(texts.contains("w101"));
    EXPECT_TRUE(texts.contains("w100"));
    EXPECT_TRUE(texts.contains("w200"));
}

TEST_F(SelectionLearningTest, TextWhoseEventsLeftTheHistoryIsEvictedFirstWhateverItsCount) {
    for (int i = 0; i < 5; ++i) choose("a-often", "ab");
    // 31 other texts, three rounds: 93 later events push a-often out of the 64 kept.
    for (int round = 0; round < 3; ++round) {
        // Each of these texts ends with a count of 3, below the 5 of a-often. Of the 98 events so
        // far the last 64 are kept, which leaves out the first five.
        for (int i = 0; i < 31; ++i) choose("b" + std::to_string(100 + i), "ab");
    }
    // With a-often and the 31 others this makes 33 texts, so one must go. A text with no event
    // left counts as the oldest, and its higher count does not save it.
    choose("z-new", "ab");
    const auto& texts = learning.state().learned.at("ab");
    EXPECT_EQ(texts.size(), 32u);
    EXPECT_FALSE(texts.contains("a-often"));
    EXPECT_TRUE(texts.contains("z-new"));
}

TEST_F(SelectionLearningTest, UndoToZeroRemovesTheInputFromAllThreeMaps) {
    choose("你好", "nihao");
    // The undo passes no candidate, so it is matched by text and input. It takes the count from 1
    // to 0, and the input's key must then vanish from each map instead of staying with an empty
    // value.
    learning.recordSelection("你好", "nihao", nullptr, SelectionAction::undo, kMorning);
    EXPECT_FALSE(learning.state().learned.contains("nihao"));
    EXPECT_FALSE(learning.state().selectionHistory.contains("nihao"));
    EXPECT_FALSE(learning.state().lastSelectionAt.contains("nihao"));

    // An undo of something never learned still counts as a change.
    const auto before = version.current();
    learning.recordSelection("泥", "ni", nullptr, SelectionAction::undo, kMorning);
    EXPECT_EQ(version.current(), before + 1);
    EXPECT_TRUE(learning.state().learned.empty());
}

TEST_F(SelectionLearningTest, UndoKeepsOtherTextsAndTheirTime) {
    choose("你好", "nihao", kMorning);
    choose("拟好", "nihao", kMorning + std::chrono::hours(1));
    // The three times differ so that a wrong result shows: the stored time must stay at one hour,
    // neither moving on to the undo's two hours nor falling back to the remaining choice's zero.
    learning.recordSelection("拟好", "nihao", nullptr, SelectionAction::undo, kMorning + std::chrono::hours(2));
    EXPECT_EQ(learning.state().learned.at("nihao").size(), 1u);
    ASSERT_EQ(learning.state().selectionHistory.at("nihao").size(), 1u);
    EXPECT_EQ(learning.state().selectionHistory.at("nihao")[0].text, "你好");
    // Only a choice moves the time, not its undo.
    EXPECT_DOUBLE_EQ(learning.state().lastSelectionAt.at("nihao"), (kMorning.secondsSinceEpoch() + 3600.0));
}

TEST_F(SelectionLearningTest, InputIsLearnedUnderItsLowerCaseLettersAlone) {
    choose("你好", "Ni Hao!");
    EXPECT_EQ(countOf("nihao", "你好"), 1);
    const auto before = version.current();
    // No letters are left of this input, and the next call has no text. Both must be ignored
    // without advancing the version.
    choose("你好", "123 !");
    choose("", "nihao");
    EXPECT_EQ(version.current(), before);
}

TEST_F(SelectionLearningTest, FiveHundredThirteenthInputEvictsTheLeastRecentlyUsedOther) {
    // Writes the number in base 26 with the lowest digit first, padded to three letters: 0 is
    // "aaa", 1 is "baa", 26 is "aba". Letters are needed because digits are stripped from an input
    // before it is learned, which would merge numbered names.
    const auto inputName = [](int i) {
        std::string name;
        for (int n = i; name.size() < 3; n /= 26) name.push_back(static_cast<char>('a' + n % 26));
        return name;
    };
    // Input 0 is the newest of all, input 1 the oldest.
    for (int i = 1; i <= 512; ++i) choose("字", inputName(i), kMorning + std::chrono::seconds(i));
    // The 513th input. Its time, ten hours on, is later than the 512 seconds used above, so input
    // 1 at one second is the least recent and has to go, together with its time.
    choose("字", inputName(0), kMorning + std::chrono::hours(10));
    EXPECT_EQ(learning.state().learned.size(), 512u);
    EXPECT_FALSE(learning.state().learned.contains(inputName(1)));
    EXPECT_FALSE(learning.state().lastSelectionAt.contains(inputName(1)));
    EXPECT_TRUE(learning.state().learned.contains(inputName(0)));
    EXPECT_TRUE(learning.state().learned.contains(inputName(2)));
}

TEST_F(SelectionLearningTest, ClearLearningRemovesTheKeysAndAdvancesTheVersion) {
    choose("你好", "nihao");
    // Gives the phrases key something to remove as well, since choices alone fill only the other
    // three.
    learning.recordConstructedPhrase("你好", {"ni", "hao"}, 2, {"ni", "hao"});
    const auto before = version.current();
    // Writes still waiting from the two changes above must reach the store before the call list is
    // emptied, or they would be counted as calls made by the clearing.
    learning.suite().flush();
    store.clearCalls();
    learning.clearLearning();
    learning.suite().flush();
    EXPECT_EQ(version.current(), before + 1);
    EXPECT_EQ(learning.state(), LearningState{});
    for (const char* key : {LearningSuite::learningKey, LearningSuite::lastSelectionAtKey,
                            LearningSuite::selectionHistoryKey, LearningSuite::learnedPhrasesKey}) {
        EXPECT_EQ(store.value(kSuite, key), std::nullopt) << key;
    }
    // Apart from reads, every call must be a removal: clearing may not store empty values in place
    // of the keys.
    for (const auto& call : store.calls()) {
        if (call.operation == prefs::RecordingPreferenceStore::Operation::Read) continue;
        EXPECT_EQ(call.operation, prefs::RecordingPreferenceStore::Operation::Remove) << call.key;
    }
}

// The suite's writer keeps its own copy up to date from the entries each change
// touched; after every kind of change, a fresh load of the suite must give the
// state in memory exactly.
TEST_F(SelectionLearningTest, TheSuiteReadsBackAsTheStateInMemoryAfterEveryKindOfChange) {
    const auto threeLetters = [](int i) {
        std::string name;
        for (int n = i; name.size() < 3; n /= 26) name.push_back(static_cast<char>('a' + n % 26));
        return name;
    };
    // These 23 syllables give 23 × 23 = 529 ordered pairs, enough for 513 different reading keys.
    // All have two letters, so no two pairs join to the same key.
    const std::vector<std::string> syllables{"ba", "bo", "ca", "ce", "da", "de", "fa", "fo", "ga", "ge", "ha", "he",
                                             "ka", "ke", "la", "le", "ma", "me", "na", "ne", "pa", "po", "sa"};
    const std::set<std::string> standard(syllables.begin(), syllables.end());
    // The phases run in this order on one learning object and build on each other's state, so
    // moving one changes what the later ones start from.
    const std::vector<std::pair<const char*, std::function<void()>>> phases{
        {"choices and an undo",
         [&] {
             choose("你好", "nihao");
             choose("拟好", "nihao", kMorning + std::chrono::seconds(1));
             learning.recordSelection("拟好", "nihao", nullptr, SelectionAction::undo, kMorning);
         }},
        {"a 513th input evicts another",
         [&] {
             // The input "nihao" is still there from the first phase, so these 513 make 514 in all
             // and the limit of 512 is passed twice.
             for (int i = 1; i <= 513; ++i) choose("字", threeLetters(i), kMorning + std::chrono::seconds(i));
         }},
        {"a 33rd text evicts another", [&] { for (int i = 0; i < 33; ++i) choose("w" + std::to_string(i), "ab"); }},
        {"a 513th reading key evicts another",
         [&] {
             for (int i = 0; i < 513; ++i) {
                 // The index is split into two base-23 digits, so each pass has its own pair: 0
                 // gives ba and ba, 512 gives fa and sa.
                 learning.recordConstructedPhrase("甲乙", {syllables[i % 23], syllables[i / 23]}, 2, standard);
             }
         }},
        {"clearing, then a choice",
         [&] {
             // If the writer's own copy kept its old entries through the clearing, the write for
             // the next choice would bring them back into the store.
             learning.clearLearning();
             choose("中", "zhong");
         }},
    };
    for (const auto& [name, change] : phases) {
        SCOPED_TRACE(name);
        change();
        // The comparison reads the store, so pending writes have to land first.
        learning.suite().flush();
        LearningState fresh;
        LearningSuite(store, kSuite).load(fresh);
        EXPECT_EQ(fresh, learning.state());
    }
}

// Constructed phrases.

struct PhraseCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char* name;
    std::string text;
    std::vector<std::string> reading;
    int selections;
};

// Each case gets a new fixture, which is why the test can expect a version of exactly 0 and an
// empty call list.
class ConstructedPhraseRejection : public SelectionLearningTest, public ::testing::WithParamInterface<PhraseCase> {};

TEST_P(ConstructedPhraseRejection, NothingIsLearnedWrittenOrVersioned) {
    const PhraseCase& c = GetParam();
    const auto learned = learning.recordConstructedPhrase(c.text, c.reading, c.selections, {"ni", "hao", "zhong", "guo"});
    EXPECT_EQ(learned, LearningOutcome::ignored);
    EXPECT_EQ(version.current(), 0);
    EXPECT_TRUE(learning.state().learnedPhrases.empty());
    EXPECT_TRUE(store.calls().empty());
}

// Each case spoils one thing and keeps the rest valid: seventeen characters come with seventeen
// syllables, and "hap" is absent from the syllable set the test passes. Lengths are counted in
// characters, not bytes, since 你好 takes six bytes in UTF-8 yet is accepted with two syllables.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructedPhraseRejection,
    ::testing::Values(PhraseCase{"OneSelection", "你好", {"ni", "hao"}, 1},
                      PhraseCase{"SeventeenSelections", "你好", {"ni", "hao"}, 17},
                      PhraseCase{"OneCharacter", "你", {"ni"}, 2},
                      PhraseCase{"LengthsDiffer", "你好中", {"ni", "hao"}, 2},
                      PhraseCase{"UnknownSyllable", "你好", {"ni", "hap"}, 2},
                      PhraseCase{"SeventeenCharacters", std::string(17, 'x'), std::vector<std::string>(17, "ni"), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionLearningTest, ConstructedPhraseCountsUpAndFullReadingDropsNewcomers) {
    const std::set<std::string> syllables{"ni", "hao"};
    learning.recordConstructedPhrase("你好", {"ni", "hao"}, 2, syllables);
    learning.recordConstructedPhrase("你好", {"ni", "hao"}, 3, syllables);
    ASSERT_EQ(learning.state().learnedPhrases.at("nihao").size(), 1u);
    // Two calls give a count of 2 although they report 2 and 3 selections: each call adds one,
    // whatever its number of selections.
    EXPECT_EQ(learning.state().learnedPhrases.at("nihao")[0].count, 2);

    // 31 more phrases under the key, each chosen twice, fill it to 32.
    for (int i = 0; i < 31; ++i) {
        // The first character runs from 'A' to '_' for the 31 values, all different single-byte
        // characters.
        const std::string text = std::string(1, static_cast<char>('A' + i)) + "x";  // two characters each
        learning.recordConstructedPhrase(text, {"ni", "hao"}, 2, syllables);
        // The second call lifts the count to 2, so that the newcomer below, with a count of 1,
        // ranks under all 32 phrases present.
        learning.recordConstructedPhrase(text, {"ni", "hao"}, 2, syllables);
    }
    ASSERT_EQ(learning.state().learnedPhrases.at("nihao").size(), 32u);
    // This local hides the fixture's counter of the same name, hence the this-> in the later
    // check.
    const auto version = this->version.current();
    // The newcomer is the one dropped at the limit, yet the call still reports learned and
    // advances the version.
    EXPECT_EQ(learning.recordConstructedPhrase("拟好", {"ni", "hao"}, 2, syllables), LearningOutcome::learned);
    const auto& phrases = learning.state().learnedPhrases.at("nihao");
    EXPECT_EQ(phrases.size(), 32u);
    EXPECT_TRUE(std::none_of(phrases.begin(), phrases.end(), [](const auto& p) { return p.text == "拟好"; }));
    EXPECT_EQ(this->version.current(), version + 1);
}

// Persistence.

TEST(LearningSuitePersistence, AFreshStoreReadsBackWhatWasLearned) {
    const auto root = orvane::testing::testHome() / "prefs-roundtrip";
    LearningVersion version;
    LearningState written;
    {
        // The inner scope destroys the learning and then its store before the second store opens
        // the same directory, so what is read back can come only from disk.
        prefs::FilePreferenceStore store(root);
        SelectionLearning learning(LearningSuite(store, kSuite), version);
        Candidate nihao{.text = "你好", .reading = {"ni", "hao"}, .consumed = 5, .rawConsumed = 5};
        learning.recordSelection("你好", "nihao", &nihao, SelectionAction::choose, kMorning);
        // With no candidate there is no reading or length to keep, so the expected JSON for this
        // event holds its text alone.
        learning.recordSelection("拟好", "nihao", nullptr, SelectionAction::choose, kMorning + std::chrono::seconds(1));
        learning.recordConstructedPhrase("中国", {"zhong", "guo"}, 2, {"zhong", "guo"});
        // Copied because the learning is gone by the time the reloaded state is compared.
        written = learning.state();
        learning.suite().flush();
        // The history is the compact JSON other readers of the suite expect.
        EXPECT_EQ(store.value(kSuite, LearningSuite::selectionHistoryKey),
                  dataOf(R"({"nihao":[{"text":"你好","reading":["ni","hao"],"consumed":5,"rawConsumed":5},)"
                         R"({"text":"拟好"}]})"));
        // The key is the reading joined without a separator, and the count is 1 for one call even
        // though two selections were reported.
        EXPECT_EQ(store.value(kSuite, LearningSuite::learnedPhrasesKey),
                  dataOf(R"({"zhongguo":[{"text":"中国","reading":["zhong","guo"],"count":1}]})"));
    }
    prefs::FilePreferenceStore fresh(root);
    SelectionLearning reloaded(LearningSuite(fresh, kSuite), version);
    reloaded.load();
    EXPECT_EQ(reloaded.state(), written);
}

TEST(LearningSuiteLoading, ValuesOfTheWrongShapeReadAsEmpty) {
    prefs::RecordingPreferenceStore store;
    ASSERT_TRUE(store.setValue(kSuite, LearningSuite::learningKey,
                               Value(prefs::Dictionary{{"nihao", Value(prefs::Dictionary{{"你好", Value(3)}})},
                                                       {"zhongguo", Value(prefs::Dictionary{{"中国", Value(2)}})}})));
    // Only the middle entry survives: the NaN time is dropped, and "unknown" has no learned input
    // to belong to. One bad time does not spoil the others.
    ASSERT_TRUE(store.setValue(kSuite, LearningSuite::lastSelectionAtKey,
                               Value(prefs::Dictionary{{"nihao", Value(std::numeric_limits<double>::quiet_NaN())},
                                                       {"zhongguo", Value(100.5)},
                                                       {"unknown", Value(5.0)}})));
    ASSERT_TRUE(
        store.setValue(kSuite, LearningSuite::selectionHistoryKey, dataOf(R"({"nihao":[{"reading":["ni"]}]})")));
    // A string where data is expected reads as no phrases, and the other keys still load.
    ASSERT_TRUE(store.setValue(kSuite, LearningSuite::learnedPhrasesKey, Value("not data")));
    LearningVersion version;
    SelectionLearning learning(LearningSuite(store, kSuite), version);
    learning.load();
    EXPECT_EQ(learning.state().learned.size(), 2u);
    EXPECT_EQ(learning.state().lastSelectionAt, (std::map<std::string, double>{{"zhongguo", 100.5}}));
    EXPECT_TRUE(learning.state().selectionHistory.empty());  // an event without "text" breaks the whole value
    EXPECT_TRUE(learning.state().learnedPhrases.empty());

    // The count is now a string, so nothing is learned from this key.
    ASSERT_TRUE(store.setValue(kSuite, LearningSuite::learningKey,
                               Value(prefs::Dictionary{{"nihao", Value(prefs::Dictionary{{"你好", Value("3")}})}})));
    // Loading again replaces the earlier state. The time 100.5 is still in the store, but with no
    // learned inputs left there is nothing for it to belong to.
    learning.load();
    EXPECT_TRUE(learning.state().learned.empty());
    EXPECT_TRUE(learning.state().lastSelectionAt.empty());
}

TEST(LearningSuiteName, OverrideAppliesEvenWhenEmpty) {
    testing::FixedEnvironment environment;
    EXPECT_EQ(LearningSuite::nameFrom(environment), kSuite);
    // A variable set to the empty string counts as set and gives an empty name; only an unset one
    // leads to the default.
    environment.set("ORVANE_PINYIN_LEARNING_SUITE", "");
    EXPECT_EQ(LearningSuite::nameFrom(environment), "");
    environment.set("ORVANE_PINYIN_LEARNING_SUITE", "test.learning");
    EXPECT_EQ(LearningSuite::nameFrom(environment), "test.learning");
}

TEST(LearningCodec, MembersOfTheWrongTypeFailTheWholeValue) {
    // Unknown members are skipped, and on the next line a null reading is accepted like a missing
    // one.
    EXPECT_TRUE(decodeSelectionHistory(R"({"a":[{"text":"x","consumed":1,"extra":true}]})"));
    EXPECT_TRUE(decodeSelectionHistory(R"({"a":[{"text":"x","reading":null}]})"));
    EXPECT_FALSE(decodeSelectionHistory(R"({"a":[{"text":"x","consumed":1.5}]})"));
    EXPECT_FALSE(decodeSelectionHistory(R"({"a":[{"text":"x","reading":[1]}]})"));
    EXPECT_FALSE(decodeSelectionHistory(R"({"a":{"text":"x"}})"));
    EXPECT_FALSE(decodeSelectionHistory("[]"));
    // The count is required in a phrase, unlike the optional members of a selection event. The
    // number on the next line is refused because it is beyond the 32-bit limit of 2147483647.
    EXPECT_FALSE(decodeLearnedPhrases(R"({"a":[{"text":"x","reading":["a"]}]})"));
    EXPECT_FALSE(decodeLearnedPhrases(R"({"a":[{"text":"x","reading":["a"],"count":99999999999}]})"));
    // The byte 0xff cannot occur in UTF-8, so the text has no JSON form and encoding yields no
    // value.
    EXPECT_EQ(encodeSelectionHistory({{"a", {SelectionEvent{"\xff", {}, {}, {}}}}}), std::nullopt);
}

// The version counter is read from another thread while the queue learns.
TEST(LearningVersionCounter, ReadersOnOtherThreadsSeeItOnlyGrow) {
    prefs::RecordingPreferenceStore store;
    LearningVersion version;
    SelectionLearning learning(LearningSuite(store, kSuite), version);
    // Both flags are shared between the two threads, so they are atomic. The reader touches only
    // them and the counter; the learning itself stays on the main thread.
    std::atomic<bool> done{false};
    std::atomic<bool> wentBack{false};
    std::thread reader([&] {
        std::int64_t last = 0;
        while (!done.load()) {
            const auto now = version.current();
            // The reader just notes a step back, and the expectation is checked after the join.
            if (now < last) wentBack = true;
            last = now;
        }
    });
    for (int i = 0; i < 300; ++i) {
        Candidate candidate{.text = "你好", .consumed = 5};
        learning.recordSelection("你好", "nihao", &candidate, SelectionAction::choose, kMorning);
    }
    // Must come before the join, since the reader loops until it sees this flag.
    done = true;
    reader.join();
    EXPECT_FALSE(wentBack.load());
    EXPECT_EQ(version.current(), 300);
}

// Learned ordering.

class LearnedOrderTest : public SelectionLearningTest {
protected:
    // Unlike choose, this records the candidate as given, so its reading and rawConsumed enter the
    // history and can be matched later.
    void chooseCandidate(const Candidate& candidate, std::string_view input) {
        learning.recordSelection(candidate.text, input, &candidate, SelectionAction::choose, kMorning);
    }
    std::vector<std::string> orderFor(const std::vector<Candidate>& candidates, std::string_view input,
                                      RawConsumedRule rule = RawConsumedRule::ignore) const {
        std::vector<std::string> texts;
        for (const auto& c : preferLearnedCandidates(candidates, input, rule, learning.state())) texts.push_back(c.text);
        return texts;
    }

    // The three share reading, length and kind, so a change in their order can come only from what
    // was learned.
    Candidate nihao{.text = "你好", .reading = {"ni", "hao"}, .consumed = 5, .kind = Kind::exact};
    Candidate nihao2{.text = "拟好", .reading = {"ni", "hao"}, .consumed = 5, .kind = Kind::exact};
    Candidate nihao3{.text = "泥好", .reading = {"ni", "hao"}, .consumed = 5, .kind = Kind::exact};
};

TEST_F(LearnedOrderTest, RecencyBeatsCountAndChosenBeatNeverChosen) {
    for (int i = 0; i < 5; ++i) chooseCandidate(nihao2, "nihao");
    chooseCandidate(nihao3, "nihao");
    // 拟好 has five choices, but 泥好 was chosen last and leads. The times are equal, so recency comes
    // from the order of events. The next check uses an input with nothing learned, which keeps the
    // given order.
    EXPECT_EQ(orderFor({nihao, nihao2, nihao3}, "nihao"), (std::vector<std::string>{"泥好", "拟好", "你好"}));
    EXPECT_EQ(orderFor({nihao, nihao2, nihao3}, "zhongguo"), (std::vector<std::string>{"你好", "拟好", "泥好"}));
}

TEST_F(LearnedOrderTest, WhatIsNotLifted) {
    chooseCandidate(nihao2, "nihao");
    Candidate otherReading = nihao2;
    // The same letters split differently, ni'ha'o against the chosen ni'hao, so the text matches
    // but the reading does not.
    otherReading.reading = {"ni", "ha", "o"};
    Candidate raw = nihao2;
    raw.kind = Kind::raw;
    EXPECT_EQ(orderFor({nihao, otherReading}, "nihao")[0], "你好");
    EXPECT_EQ(orderFor({nihao, raw}, "nihao")[0], "你好");
    // The control: the same single choice does lift a candidate that matches in full, so the two
    // checks above fail to lift for their own reasons.
    EXPECT_EQ(orderFor({nihao, nihao2}, "nihao")[0], "拟好");
}

TEST_F(LearnedOrderTest, RawConsumedCountsOnlyWhenRequired) {
    Candidate typed = nihao2;
    typed.rawConsumed = 4;
    chooseCandidate(typed, "nihao");
    Candidate differentRaw = nihao2;
    differentRaw.rawConsumed = 3;
    EXPECT_EQ(orderFor({nihao, differentRaw}, "nihao", RawConsumedRule::ignore)[0], "拟好");
    // The choice was recorded with a rawConsumed of 4 and this candidate has 3, so under require
    // it no longer matches and the given order stands.
    EXPECT_EQ(orderFor({nihao, differentRaw}, "nihao", RawConsumedRule::require)[0], "你好");
    EXPECT_EQ(orderFor({nihao, typed}, "nihao", RawConsumedRule::require)[0], "拟好");
}

TEST_F(LearnedOrderTest, ChoiceWithoutReadingLiftsOnlyWholeInputCandidates) {
    learning.recordSelection("拟好", "nihao", nullptr, SelectionAction::choose, kMorning);
    // The recorded choice has no reading to compare, so the candidate must cover the whole input
    // instead: 2 of the five letters is too few, while the full 5 in the last check is enough.
    Candidate partial = nihao2;
    partial.consumed = 2;
    EXPECT_EQ(orderFor({nihao, partial}, "nihao")[0], "你好");
    EXPECT_EQ(orderFor({nihao, nihao2}, "nihao")[0], "拟好");
}

}  // namespace
}  // namespace orvane::engine
