// Decoding on the fixture lexicon: which kinds of candidates each input gives,
// separators, limits, long inputs and cancellation.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "macos/DizadUzazar/engine/decode/input_normalizer.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/worker/decode_job.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;
using testing::EngineTestFixture;
using testing::PreparedEngineFixture;

MacOSPinyinSnapshot decodeAll(const MacOSPinyinDecoder& engine, std::string_view input, int limit = 90) {
    return engine.decode(input, "", limit, {}, {}, neverCancelled);
}

std::string describe(const MacOSPinyinSnapshot& snapshot) {
    std::string text = snapshot.input + " ->";
    for (const auto& c : snapshot.candidates) {
        text += " " + c.text + "/" + std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(c.consumed);
    }
    return text;
}

// A candidate the snapshot must (or must not) hold: text, kind, letters covered.
struct Expected {
    std::string text;
    Kind kind;
    int consumed;
};

bool holds(const MacOSPinyinSnapshot& snapshot, const Expected& expected) {
    return std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(), [&](const auto& c) {
        return c.text == expected.text && c.kind == expected.kind && c.consumed == expected.consumed;
    });
}

bool holdsKind(const MacOSPinyinSnapshot& snapshot, Kind kind) {
    return std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(),
                       [&](const auto& c) { return c.kind == kind; });
}

struct DecodeCase {
    const char* name;
    const char* input;
    std::vector<Expected> present;
    std::vector<Expected> absent;
    std::vector<Kind> absentKinds;
    const char* first = nullptr;  // the text that must come first, when given
    std::vector<std::string> inOrder = {};  // texts whose first places must come in this order
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// The texts of `wanted` in the order of their first places in the snapshot.
std::vector<std::string> orderOf(const MacOSPinyinSnapshot& snapshot, const std::vector<std::string>& wanted) {
    std::vector<std::string> found;
    for (const auto& c : snapshot.candidates) {
        const bool isWanted = std::find(wanted.begin(), wanted.end(), c.text) != wanted.end();
        if (isWanted && std::find(found.begin(), found.end(), c.text) == found.end()) found.push_back(c.text);
    }
    return found;
}

class DecodeTableTest : public EngineTestFixture, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTableTest, ProducesTheExpectedKinds) {
    auto engine = makeEngine(withTolerantStages());
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    const DecodeCase& c = GetParam();
    const MacOSPinyinSnapshot snapshot = decodeAll(*engine, c.input);
    for (const Expected& e : c.present) EXPECT_TRUE(holds(snapshot, e)) << "missing " << e.text << "\n" << describe(snapshot);
    for (const Expected& e : c.absent) EXPECT_FALSE(holds(snapshot, e)) << "unwanted " << e.text << "\n" << describe(snapshot);
    for (Kind kind : c.absentKinds) {
        EXPECT_FALSE(holdsKind(snapshot, kind)) << "unwanted kind " << static_cast<int>(kind) << "\n" << describe(snapshot);
    }
    if (c.first != nullptr) {
        ASSERT_FALSE(snapshot.candidates.empty());
        EXPECT_EQ(snapshot.candidates.front().text, c.first) << describe(snapshot);
    }
    if (!c.inOrder.empty()) {
        EXPECT_EQ(orderOf(snapshot, c.inOrder), c.inOrder) << describe(snapshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DecodeTableTest,
    ::testing::Values(
        // Exact words present: no lattice path reaches the end, so no sentences.
        DecodeCase{"ExactWordsMeanNoSentences", "nihao",
                   {{"你好", Kind::exact, 5}, {"你", Kind::partial, 2}},
                   {},
                   {Kind::sentence, Kind::initials},
                   "你好"},
        DecodeCase{"CaseAndSeparatorAreIgnoredForLetters", "Ni'Hao", {{"你好", Kind::exact, 5}}, {}, {Kind::sentence}, "你好"},
        // The separator at 2 is no syllable end of the one-syllable xian.
        DecodeCase{"SeparatorRejectsWordsItSplits", "xi'an",
                   {{"西安", Kind::exact, 4}},
                   {{"先", Kind::exact, 4}, {"线", Kind::exact, 4}},
                   {},
                   "西安"},
        DecodeCase{"PrimeSeparatorActsLikeApostrophe", "xi\u2032an", {{"西安", Kind::exact, 4}},
                   {{"先", Kind::exact, 4}}, {}, "西安"},
        DecodeCase{"WithoutSeparatorBothReadingsCount", "xian",
                   {{"西安", Kind::exact, 4}, {"先", Kind::exact, 4}, {"线", Kind::exact, 4}}, {}, {}},
        // A separator that falls at a syllable end keeps the word.
        DecodeCase{"SeparatorAtSyllableEndKeepsTheWord", "zhong'guo", {{"中国", Kind::exact, 8}}, {}, {}, "中国"},
        // Blanks and digits are dropped without moving the separator after them.
        DecodeCase{"DroppedCharactersDoNotShiftBoundaries", "zhong guo'ren", {{"中国人", Kind::exact, 11}}, {}, {}, "中国人"},
        DecodeCase{"DigitBeforeSeparator", "zhongguo1'ren", {{"中国人", Kind::exact, 11}}, {}, {}, "中国人"},
        // A single letter is an initial: its syllables' characters as completions, no exact words.
        DecodeCase{"SingleLetterCompletes", "a", {{"啊", Kind::completion, 1}, {"安", Kind::completion, 1}}, {},
                   {Kind::exact, Kind::sentence, Kind::partial}},
        // The bare nasals stand for words only when typed alone.
        DecodeCase{"LoneNasalCompletes", "n", {{"嗯", Kind::completion, 1}, {"你", Kind::completion, 1}}, {}, {}},
        DecodeCase{"NoExactWordGivesSentences", "nihaozhongguo",
                   {{"你好中国", Kind::sentence, 13}, {"你好", Kind::partial, 5}, {"你", Kind::partial, 2}},
                   {},
                   {Kind::exact},
                   "你好中国"},
        // The last span g completes to ge and guo, giving the sentence 中哥. Its
        // twin 中国 is found first by mixed matching (zhong + g), which ranks
        // before the completion the prefix lookup finds, so the duplicates go.
        DecodeCase{"CompletionInTheLastSpan", "zhongg",
                   {{"中国", Kind::mixed, 6}, {"中哥", Kind::sentence, 6}},
                   {{"中国人", Kind::completion, 6}},
                   {Kind::exact}},
        DecodeCase{"InitialsWithoutExactWords", "zg", {{"中国", Kind::initials, 2}, {"张哥", Kind::initials, 2}}, {}, {}},
        // A full syllable typed last still reads as initials: only earlier ones spell words out.
        DecodeCase{"InitialsEndingInAFullSyllable", "ehe", {{"俄亥俄", Kind::initials, 3}}, {}, {}},
        // Partials covering more letters come first, whatever their weights.
        DecodeCase{"LongerPartialsFirst", "womenzoub",
                   {{"我们", Kind::partial, 5}, {"我么", Kind::partial, 4}},
                   {},
                   {},
                   nullptr,
                   {"我们", "我么"}},
        DecodeCase{"ZhAloneCompletesSyllables", "zh",
                   {{"中", Kind::completion, 2}, {"张", Kind::completion, 2}, {"装", Kind::completion, 2}}, {},
                   {Kind::exact}},
        // Paths chain spans of up to 32 letters, so 35 letters are still covered.
        DecodeCase{"InputsOverThirtyTwoLetters", "nihaonihaonihaonihaonihaonihaonihao",
                   {{"你好你好你好你好你好你好你好", Kind::sentence, 35}}, {}, {Kind::exact}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputNormalizerTest, LettersAndBoundaries) {
    struct Case {
        const char* input;
        const char* letters;
        std::set<int> boundaries;
    };
    const Case cases[] = {
        {"Ni'Hao", "nihao", {2}},       {"ni\u2032hao", "nihao", {2}}, {"'nihao", "nihao", {0}},
        {"nihao'", "nihao", {5}},       {"ni hao'guo", "nihaoguo", {5}}, {"ni1'hao", "nihao", {2}},
        {"你ni'hao", "nihao", {2}},     {"", "", {}},                   {"''", "", {0}},
        {"nia\u0301'hao", "nihao", {2}},  // á is one character, not the letter a
    };
    for (const Case& c : cases) {
        const NormalizedInput normalized = normalizeInput(c.input);
        EXPECT_EQ(normalized.letters, c.letters) << c.input;
        EXPECT_EQ(normalized.boundaries, c.boundaries) << c.input;
    }
}

class DecodeTest : public PreparedEngineFixture {};

TEST_F(DecodeTest, EmptyAnswersKeepTheSnapshotFields) {
    for (const char* input : {"", "123 ,", "nihao"}) {
        const int limit = std::string(input) == "nihao" ? 0 : 9;
        const MacOSPinyinSnapshot snapshot = decodeAll(*engine, input, limit);
        EXPECT_TRUE(snapshot.candidates.empty()) << input;
        EXPECT_EQ(snapshot.input, input);
        EXPECT_EQ(snapshot.lexiconVersion, engine->version());
        EXPECT_EQ(snapshot.spelling, PinyinLexicon(engine->spellingModel()).displaySpelling(input, UnmatchedLetters::recover));
    }
}

TEST_F(DecodeTest, UnpreparedEngineAnswersNothing) {
    auto fresh = makeEngine();
    const MacOSPinyinSnapshot snapshot = decodeAll(*fresh, "nihao");
    EXPECT_TRUE(snapshot.candidates.empty());
    EXPECT_EQ(snapshot.input, "nihao");
    EXPECT_EQ(snapshot.spelling, "nihao");  // no syllable table yet
}

TEST_F(DecodeTest, LimitCutsTheList) {
    EXPECT_EQ(decodeAll(*engine, "nihao", 1).candidates.size(), 1u);
    EXPECT_EQ(decodeAll(*engine, "nihao", 1).candidates.front().text, "你好");
    EXPECT_GT(decodeAll(*engine, "nihao", 90).candidates.size(), 1u);
}

TEST_F(DecodeTest, SpellingFollowsTheFirstCandidate) {
    EXPECT_EQ(decodeAll(*engine, "nihao").spelling, "ni\u2032hao");
    EXPECT_EQ(decodeAll(*engine, "ni'hao'").spelling, "ni\u2032hao\u2032");
    EXPECT_EQ(decodeAll(*engine, "xi'an").spelling, "xi\u2032an");
}

TEST_F(DecodeTest, AtMostTwoSentencesAndNoDuplicateTexts) {
    const MacOSPinyinSnapshot snapshot = decodeAll(*engine, "nihaozhongguoren");
    const auto sentences = std::count_if(snapshot.candidates.begin(), snapshot.candidates.end(),
                                         [](const auto& c) { return c.kind == Kind::sentence; });
    EXPECT_GE(sentences, 1);
    EXPECT_LE(sentences, 2);
    std::set<std::string> keys;
    for (const auto& c : snapshot.candidates) {
        EXPECT_TRUE(keys.insert(std::to_string(c.consumed) + ":" + c.text).second) << c.text;
    }
}

TEST_F(DecodeTest, MultiCharacterWordsComeBeforeCharacters) {
    // 你 outweighs nothing here, but any two-character word goes first for a longer input.
    const MacOSPinyinSnapshot snapshot = decodeAll(*engine, "nihaozhongguo");
    bool seenSingle = false;
    for (const auto& c : snapshot.candidates) {
        const bool single = c.text.size() <= 3;  // one CJK character is three UTF-8 bytes
        if (single) seenSingle = true;
        EXPECT_FALSE(seenSingle && !single) << describe(snapshot);
    }
}

// Cancellation at any probe call, from the first to the last an uncancelled
// decode makes (the lattice asks once per start position), gives no
// candidates, the display spelling of the raw input, and leaves no progress
// handler on either connection.
TEST_F(DecodeTest, CancellationAtAnyPointGivesAnEmptySnapshot) {
    const std::string input = "nihaozhongguoxian";
    decodeAll(*engine, input);  // warm the exact cache, so every later run asks the same questions
    int calls = 0;
    const auto counted = engine->decode(input, "", 90, {}, {}, [&] {
        ++calls;
        return false;
    });
    ASSERT_FALSE(counted.candidates.empty());
    ASSERT_GT(calls, static_cast<int>(input.size()));  // the lattice alone asks once per start

    const std::string spelling = PinyinLexicon(engine->spellingModel()).displaySpelling(input, UnmatchedLetters::recover);
    for (int cancelAt = 1; cancelAt <= calls; ++cancelAt) {
        int seen = 0;
        const auto snapshot = engine->decode(input, "", 90, {}, {}, [&] { return ++seen >= cancelAt; });
        EXPECT_TRUE(snapshot.candidates.empty()) << "cancelled at call " << cancelAt;
        EXPECT_EQ(snapshot.spelling, spelling);
    }
    // With a handler left behind, its probe (gone now) would interrupt this.
    EXPECT_GT(engine->lexiconDatabase()->connection().scalar("SELECT sum(weight) FROM entries"), 0);
    EXPECT_EQ(decodeAll(*engine, input).candidates, counted.candidates);
}

// A candidate filter switches to the probability model: whole-input
// candidates are rescored onto one scale and share one priority, so they come
// first in score order; the filters decide what survives.
TEST_F(DecodeTest, CandidateFilterRescoresAndFilters) {
    const CandidateFilter everything = [](const MacOSPinyinCandidate&) { return true; };
    const auto rescored = engine->decode("xian", "", 90, everything, {}, neverCancelled);
    const auto plain = decodeAll(*engine, "xian");
    ASSERT_FALSE(rescored.candidates.empty());
    std::size_t whole = 0;
    while (whole < rescored.candidates.size() && rescored.candidates[whole].consumed == 4) ++whole;
    ASSERT_GE(whole, 3u);  // 先, 线, 西安
    for (std::size_t i = whole; i < rescored.candidates.size(); ++i) {
        EXPECT_LT(rescored.candidates[i].consumed, 4) << describe(rescored);
    }
    // xian is a syllable, so words are not moved ahead of characters: the
    // rescored score alone orders the whole-input candidates.
    for (std::size_t i = 1; i < whole; ++i) {
        EXPECT_GE(rescored.candidates[i - 1].score, rescored.candidates[i].score) << describe(rescored);
    }
    // Rescoring moved the scores off the plain ones.
    const auto plainXian = std::find_if(plain.candidates.begin(), plain.candidates.end(),
                                        [](const auto& c) { return c.text == "西安"; });
    const auto rescoredXian = std::find_if(rescored.candidates.begin(), rescored.candidates.end(),
                                           [](const auto& c) { return c.text == "西安"; });
    ASSERT_NE(plainXian, plain.candidates.end());
    ASSERT_NE(rescoredXian, rescored.candidates.end());
    EXPECT_NE(plainXian->score, rescoredXian->score);

    const CandidateFilter noXian = [](const MacOSPinyinCandidate& c) { return c.text != "西安"; };
    const CandidateFilter wholeOnly = [](const MacOSPinyinCandidate& c) { return c.consumed == 4; };
    const auto filtered = engine->decode("xian", "", 90, noXian, wholeOnly, neverCancelled);
    ASSERT_FALSE(filtered.candidates.empty());
    for (const auto& c : filtered.candidates) {
        EXPECT_NE(c.text, "西安");
        EXPECT_EQ(c.consumed, 4);
    }
}

// Each decode builds on the lattice the last one left; whatever was decoded
// before (fewer letters, more, other letters, separators moved, another
// context, the probability model, a cancelled decode), the answer is a fresh
// engine's.
TEST_F(DecodeTest, DecodingAsTypedAnswersAsAFreshEngine) {
    // After 土, 泥 outscores 你: the context reorders the lists the lattice keeps.
    testing::writeContextModels(resources.folder, {.bigram = {{bigramKey(U'土', U'泥'), 1000000}}});
    auto typing = makeEngine();
    auto fresh = makeEngine();
    for (auto* prepared : {typing.get(), fresh.get()}) {
        ASSERT_TRUE(prepared->prepare()) << prepared->failureReason().value_or("");
    }
    const CandidateFilter everything = [](const MacOSPinyinCandidate&) { return true; };
    struct Step {
        std::string input;
        std::string context;
        bool probabilityModel = false;
    };
    std::vector<Step> steps;
    for (const bool probabilityModel : {false, true}) {
        const std::string typed = "nihaozhongguoren";
        for (std::size_t length = 1; length <= typed.size(); ++length) {
            steps.push_back({typed.substr(0, length), "", probabilityModel});
        }
    }
    const std::vector<Step> edits = {
        {"nihaozhongguoren", "", false},
        {"nihaozhongguore", "", false},  // backspace
        {"nihaozhongg", "", false},
        {"nihaozhong", "", false},
        {"nihaoxian", "", false},  // other letters after the shared front
        {"xianren", "", false},
        {"xi'anre", "", false},  // a separator inside the shared front rules out 先 and 线
        {"xianren", "", false},  // and gone again
        {"nixianren", "", false},
        {"nixianren", "土", false},  // another context
        {"nixianren", "土", true},
        {"nixianre", "", true},
        {"n", "", false},  // a lone letter reads the bare nasals
        {"ng", "", false},
        {"ngni", "", false},
    };
    steps.insert(steps.end(), edits.begin(), edits.end());

    const auto sameAsFresh = [&](const Step& step) {
        fresh->clearLearning();  // drops what its last decode left
        const CandidateFilter filter = step.probabilityModel ? everything : CandidateFilter{};
        const auto expected = fresh->decode(step.input, step.context, 90, filter, {}, neverCancelled);
        const auto actual = typing->decode(step.input, step.context, 90, filter, {}, neverCancelled);
        EXPECT_EQ(actual.candidates, expected.candidates) << step.context << "|" << describe(actual) << "\nfresh: "
                                                          << describe(expected);
        EXPECT_EQ(actual.spelling, expected.spelling) << step.input;
    };
    for (const Step& step : steps) sameAsFresh(step);

    // A decode cancelled half-way leaves nothing behind that the next one reads.
    for (int probes : {2, 5, 9}) {
        int calls = 0;
        EXPECT_TRUE(typing->decode("nihaozhongguore", "", 90, {}, {}, [&] { return ++calls > probes; }).candidates.empty());
        sameAsFresh({"nihaozhongguoren", "", false});
    }
}

// The committed text scores a sentence's first word as the words before it
// score the next, under the context score and under the probability model
// alike. Seven heavier readings of ni leave 泥 eighth, so without the context
// the lattice never grows it (it grows six paths of a position); after 土 it
// leads, and 泥人 is the first sentence.
TEST_F(DecodeTest, ContextBeforeTheInputReachesTheFirstWordOfASentence) {
    auto rows = testing::standardRows();
    for (const auto& [text, weight] : std::vector<std::pair<std::string, int>>{
             {"拟", 300}, {"尼", 290}, {"逆", 280}, {"腻", 270}, {"匿", 260}, {"溺", 250}}) {
        rows.push_back({"ni", {"ni"}, text, weight});
    }
    resources = testing::FixtureResources::write(resources.folder, rows);
    testing::writeContextModels(resources.folder, {.bigram = {{bigramKey(U'土', U'泥'), 1000000}}});
    // Recovery reads the context too: without it only the lattice builds sentences.
    auto latticeOnly = makeEngine(withoutTolerantStages());
    ASSERT_TRUE(latticeOnly->prepare()) << latticeOnly->failureReason().value_or("");
    const CandidateFilter everything = [](const MacOSPinyinCandidate&) { return true; };
    const auto sentences = [](const MacOSPinyinSnapshot& snapshot) {
        std::vector<std::string> texts;
        for (const auto& c : snapshot.candidates) {
            if (c.kind == Kind::sentence) texts.push_back(c.text);
        }
        return texts;
    };
    for (const bool probabilityModel : {false, true}) {
        const CandidateFilter filter = probabilityModel ? everything : CandidateFilter{};
        const auto plain = latticeOnly->decode("niren", "", 90, filter, {}, neverCancelled);
        const auto afterTu = latticeOnly->decode("niren", "土", 90, filter, {}, neverCancelled);
        EXPECT_EQ(sentences(plain), (std::vector<std::string>{"你人", "拟人"}))
            << probabilityModel << describe(plain);
        const std::vector<std::string> withTu = sentences(afterTu);
        ASSERT_FALSE(withTu.empty()) << probabilityModel << describe(afterTu);
        EXPECT_EQ(withTu.front(), "泥人") << probabilityModel << describe(afterTu);
    }
}

// Keystrokes typed faster than the queue drains: only the newest decode hands
// back a snapshot, on the engine queue.
TEST_F(DecodeTest, WorkerDeliversOnlyTheNewestKeystroke) {
    SerialQueue queue("decode-test");
    std::mutex mutex;
    std::vector<std::string> delivered;
    std::promise<void> last;
    {
        MacOSPinyinWorker worker(queue);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Hold the queue so the keystrokes pile up behind it.
        queue.post([released] { released.wait(); });
        for (const char* typed : {"n", "ni", "nih", "niha", "nihao"}) {
            worker.submit(std::make_unique<DecodeJob>(*engine, DecodeRequest{typed, "", 9, {}, {}},
                                                      [&](MacOSPinyinSnapshot snapshot) {
                                                          EXPECT_TRUE(queue.isCurrent());
                                                          std::lock_guard guard(mutex);
                                                          delivered.push_back(snapshot.input + ":" +
                                                                              snapshot.candidates.front().text);
                                                          last.set_value();
                                                      }));
        }
        release.set_value();
        last.get_future().wait();
    }
    std::lock_guard guard(mutex);
    EXPECT_EQ(delivered, (std::vector<std::string>{"nihao:你好"}));
}

class LargeLexiconDecodeTest : public EngineTestFixture {};

// A last span that only begins syllables ends sentences in the heaviest of
// the one-syllable words it begins, though only eight of them extend paths:
// 点, the heaviest, is found ninth of ten. Of nine t-words at one weight the
// eight first by text extend, so 他 does. 数 is found twice at one weight,
// under shu before shuo: the sentence keeps the reading found first.
TEST_F(LargeLexiconDecodeTest, LastSpanCompletionsKeepTheHeaviestWords) {
    auto rows = testing::standardRows();
    const std::vector<testing::FixtureRow> completions{
        {"da", {"da"}, "大", 10},     {"dai", {"dai"}, "代", 20},    {"dan", {"dan"}, "单", 30},
        {"dang", {"dang"}, "当", 40}, {"dao", {"dao"}, "到", 50},    {"de", {"de"}, "得", 60},
        {"deng", {"deng"}, "等", 70}, {"di", {"di"}, "地", 80},      {"dian", {"dian"}, "点", 95},
        {"diao", {"diao"}, "掉", 5},  {"shu", {"shu"}, "书", 10},    {"shu", {"shu"}, "数", 999},
        {"shu", {"shu"}, "树", 12},   {"shui", {"shui"}, "水", 30},  {"shui", {"shui"}, "睡", 25},
        {"shun", {"shun"}, "顺", 15}, {"shuo", {"shuo"}, "说", 20},  {"shuo", {"shuo"}, "数", 999},
        {"ta", {"ta"}, "他", 50},     {"tai", {"tai"}, "台", 50},    {"tan", {"tan"}, "谈", 50},
        {"tang", {"tang"}, "糖", 50}, {"tao", {"tao"}, "套", 50},    {"te", {"te"}, "特", 50},
        {"teng", {"teng"}, "疼", 50}, {"ti", {"ti"}, "题", 50},      {"tian", {"tian"}, "天", 50},
    };
    rows.insert(rows.end(), completions.begin(), completions.end());
    resources = testing::FixtureResources::write(resources.folder, rows);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");

    struct Case {
        const char* input;
        const char* sentence;
        std::vector<std::string> reading;
    };
    for (const Case& c : {Case{"nihaod", "你好点", {"ni", "hao", "dian"}},
                          Case{"nihaot", "你好他", {"ni", "hao", "ta"}},
                          Case{"nihaosh", "你好数", {"ni", "hao", "shu"}}}) {
        const MacOSPinyinSnapshot snapshot = decodeAll(*engine, c.input);
        const auto found = std::find_if(snapshot.candidates.begin(), snapshot.candidates.end(), [&](const auto& candidate) {
            return candidate.kind == Kind::sentence && candidate.text == c.sentence;
        });
        ASSERT_NE(found, snapshot.candidates.end()) << describe(snapshot);
        EXPECT_EQ(found->reading, c.reading) << c.input;
    }
}

// 130 characters read shi: with the probability model each whole-input
// candidate is rescored, but only 128 fresh scorings fit the budget; the two
// left over (the lightest, last in lookup order) fall 1,000,000 behind.
TEST_F(LargeLexiconDecodeTest, RescoringStopsAtItsBudget) {
    auto rows = testing::standardRows();
    std::vector<std::string> texts;
    for (int i = 0; i < 130; ++i) {
        std::u32string character(1, static_cast<char32_t>(0x4E00 + i));
        texts.push_back(encodeUtf8(character));
        rows.push_back({"shi", {"shi"}, texts.back(), 1000 - i});
    }
    resources = testing::FixtureResources::write(resources.folder, rows);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");

    const CandidateFilter everything = [](const MacOSPinyinCandidate&) { return true; };
    const auto snapshot = engine->decode("shi", "", 300, everything, {}, neverCancelled);
    std::vector<std::string> unscored;
    for (const auto& c : snapshot.candidates) {
        if (c.consumed == 3 && c.score < -900'000) unscored.push_back(c.text);
    }
    EXPECT_EQ(unscored, (std::vector<std::string>{texts[128], texts[129]})) << describe(snapshot);
    // They trail every scored whole-input candidate.
    ASSERT_GE(snapshot.candidates.size(), 130u);
    EXPECT_EQ(snapshot.candidates[128].text, texts[128]);
    EXPECT_EQ(snapshot.candidates[129].text, texts[129]);
}

// A handler left installed would interrupt every later statement of over
// 1000 steps; the filler rows make the sums long enough to notice.
TEST_F(LargeLexiconDecodeTest, CancelledDecodeLeavesNoProgressHandler) {
    auto rows = testing::standardRows();
    const auto filler = testing::fillerRows(3000);
    rows.insert(rows.end(), filler.begin(), filler.end());
    resources = testing::FixtureResources::write(resources.folder, rows);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");

    std::atomic<int> calls = 0;
    const auto cancelled = engine->decode("nihaozhongguo", "", 90, {}, {}, [&] { return ++calls > 20; });
    EXPECT_TRUE(cancelled.candidates.empty());
    EXPECT_GT(engine->lexiconDatabase()->connection().scalar("SELECT sum(weight) FROM entries"), 0);
    EXPECT_GT(engine->initialsIndex()->connection().scalar("SELECT sum(weight) FROM initials"), 0);
}

}  // namespace
}  // namespace orvane::engine
