// Context score, smoothed probability and model word score on a hand-checked tiny model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "context_model_fixture.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

using std::log;
using testing::sortedTableBytes;

constexpr double kTolerance = 1e-12;

// Bigrams: start 你 9; 你好 8, 你们 2, 们你 4, 我们 5, 我好 3.
// Trigrams: 我们你 4, 们你好 1, 我你好 3. Fourgram: 我们你好 2.
ContextModelTables tinyTables() {
    ContextModelTables tables;
    tables.bigram = ContextModelTable::fromBytes(sortedTableBytes(
        "T9BG01",
        {{bigramKey(0, U'你'), 9}, {bigramKey(U'你', U'好'), 8}, {bigramKey(U'你', U'们'), 2},
         {bigramKey(U'们', U'你'), 4}, {bigramKey(U'我', U'们'), 5}, {bigramKey(U'我', U'好'), 3}},
        false));
    tables.trigram = ContextModelTable::fromBytes(sortedTableBytes(
        "T9TG01",
        {{trigramKey(U'我', U'们', U'你'), 4}, {trigramKey(U'们', U'你', U'好'), 1},
         {trigramKey(U'我', U'你', U'好'), 3}},
        false));
    tables.fourgram = ContextModelTable::fromBytes(sortedTableBytes("T9QG01", {{fourgramKey(U"我们你好"), 2}}, true));
    return tables;
}

// Character weights 你 3, 好 1, 们 0: V = 3, W = 4, so unigram u(c) = (w + 1) / 7.
ContextModel tinyModel() {
    return ContextModel(tinyTables(), {{{U'你', 3}, {U'好', 1}, {U'们', 0}}, 100});
}

struct ScoreCase {
    const char* context;
    const char* text;
    double expected = 0;
};

TEST(ContextScore, SumsLogCountsOverBigramTrigramAndFourgram) {
    const ContextModel model = tinyModel();
    const double afterWomen = log(5) + 0.55 * log(5) + log(9) + 0.55 * log(2) + 0.3 * log(3);
    const ScoreCase cases[] = {
        {"", "你好", log(10) + log(9)},  // the first character through the start record
        {"我们", "你好", afterWomen},
        {"他说我们", "你好", afterWomen},  // only three characters of context reach the fourgram: 说我们你 is unseen
        {"我", "们", log(6)},
        {"。", "好", 0},                   // punctuation is a character no record has
        {"我们", "", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(model.contextScore(c.context, c.text), c.expected, kTolerance) << c.context << "|" << c.text;
    }
}

TEST(LanguageLogProbability, InterpolatesUnigramBigramAndTrigram) {
    const ContextModel model = tinyModel();
    const double uNi = 4.0 / 7, uHao = 2.0 / 7;
    const double bigramNiHao = (32 * uHao + 8) / (10 + 32);          // T(你) = 8 + 2
    const double trigramWoNiHao = (12 * bigramNiHao + 3) / (3 + 12);  // T3(我你) = 3
    const ScoreCase cases[] = {
        {"", "你", log(uNi)},                                        // empty context: plain unigram
        {"", "你好", log(uNi) + log(bigramNiHao)},
        {"我", "好", log(0.9 * ((32 * uHao + 3) / (8 + 32)) + 0.1 * uHao)},  // T(我) = 5 + 3
        {"我你", "好", log(0.9 * trigramWoNiHao + 0.1 * uHao)},
        {"", "好你", log(uHao) + log(uNi)},  // no bigram after 好 and no total: backs off to the unigram
        {"我你", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(model.languageLogProbability(c.context, c.text), c.expected, kTolerance)
            << c.context << "|" << c.text;
    }
}

TEST(LanguageLogProbability, CertainAndUndefinedProbabilitiesAddNothing) {
    // One character holding all the weight: u = (5 + 1) / (1 + 5) = 1, and ln 1 is not added.
    const ContextModel certain(tinyTables(), {{{U'你', 5}}, std::nullopt});
    EXPECT_EQ(certain.languageLogProbability("", "你"), 0);
    // No character weights at all: the unigram is undefined and contributes nothing.
    const ContextModel empty(tinyTables(), {});
    EXPECT_EQ(empty.languageLogProbability("我", "你好"), 0);
    EXPECT_EQ(ContextModel().contextScore("我们", "你好"), 0);
}

// Scores read through a memo equal the ones read without, whether the memo
// is being filled or answering.
TEST(CountMemo, ScoresAreTheSameWithAndWithoutIt) {
    const ContextModel model = tinyModel();
    const ScoreCase cases[] = {{"", "你好"}, {"我们", "你好"}, {"他说我们", "你好"}, {"我", "们"},
                               {"我你", "好"},  {"", "好你"},   {"。", "好"},        {"我们", ""}};
    CountMemo memo;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            EXPECT_EQ(model.contextScore(c.context, c.text, &memo), model.contextScore(c.context, c.text))
                << c.context << "|" << c.text << " pass " << pass;
            EXPECT_EQ(model.languageLogProbability(c.context, c.text, &memo),
                      model.languageLogProbability(c.context, c.text))
                << c.context << "|" << c.text << " pass " << pass;
        }
    }
}

// Keys share slots: whatever a key finds is what was stored for that key in
// that table.
TEST(CountMemo, AnswersOnlyTheKeyItHoldsInItsTable) {
    using Table = CountMemo::Table;
    CountMemo memo;
    EXPECT_EQ(memo.find(Table::bigram, bigramKey(U'你', U'好')), nullptr);
    EXPECT_EQ(memo.find(Table::fourgram, 0), nullptr);  // 0 is a key like any other
    for (std::uint64_t i = 0; i < 20000; ++i) {
        memo.store(Table::bigram, i * 7919, {static_cast<double>(i), static_cast<double>(2 * i)});
    }
    memo.store(Table::fourgram, 7919, {-1, 0});
    int held = 0;
    for (std::uint64_t i = 0; i < 20000; ++i) {
        const ContextPrefixIndex::Counts* counts = memo.find(Table::bigram, i * 7919);
        if (counts == nullptr) continue;
        ++held;
        EXPECT_EQ(counts->count, static_cast<double>(i));
        EXPECT_EQ(counts->total, static_cast<double>(2 * i));
    }
    EXPECT_GT(held, 1000);
    EXPECT_LT(held, 20000);  // more keys than slots: some were pushed out
    ASSERT_NE(memo.find(Table::fourgram, 7919), nullptr);
    EXPECT_EQ(memo.find(Table::fourgram, 7919)->count, -1);
    EXPECT_EQ(memo.find(Table::trigram, 7919), nullptr);
    EXPECT_EQ(memo.find(Table::trigram, 0), nullptr);  // an empty slot holds no key, not key 0
    memo.clear();
    EXPECT_EQ(memo.find(Table::fourgram, 7919), nullptr);
}

TEST(ContextModel, LexicalNormalizerIsTheLogOfTheLexiconTotal) {
    EXPECT_NEAR(tinyModel().lexicalLogNormalizer(), log(100), kTolerance);
    EXPECT_EQ(ContextModel(tinyTables(), {{}, 1.5}).lexicalLogNormalizer(), 0);
    EXPECT_EQ(ContextModel(tinyTables(), {{}, std::nullopt}).lexicalLogNormalizer(), 0);
    EXPECT_EQ(tinyModel().totalCharacterWeight(), 4);
}

TEST(ModelWordScore, MixesWeightAndProbability) {
    const ContextModel model = tinyModel();
    ModelWordCache cache;
    const ModelWord nihao{"nihao", "你好", 9};
    const double expected = log(10) - log(100) + 0.6 * (log(4.0 / 7) + log((32 * 2.0 / 7 + 8) / 42));
    EXPECT_NEAR(modelWordScore(model, cache, nihao, ""), expected, kTolerance);
    // A negative weight counts as 0.
    EXPECT_NEAR(modelWordScore(model, cache, {"hao", "好", -5}, ""), log(1) - log(100) + 0.6 * log(2.0 / 7), kTolerance);
}

TEST(ModelWordScore, CacheKeyUsesTheLastTwoCharactersOfTheContext) {
    const ModelWord word{"nihao", "你好", 9};
    EXPECT_EQ(modelWordCacheKey("", word), ":nihao:你好");
    EXPECT_EQ(modelWordCacheKey("我", word), "我:nihao:你好");
    EXPECT_EQ(modelWordCacheKey("他说我们", word), "我们:nihao:你好");
    EXPECT_EQ(modelWordCacheKey("x\U00020000y", word), "\U00020000y:nihao:你好");

    const ContextModel model = tinyModel();
    ModelWordCache cache;
    modelWordScore(model, cache, word, "他说我们");
    modelWordScore(model, cache, word, "她和我们");
    EXPECT_EQ(cache.size(), 1u);
    // A value stored under the key by another scorer is what comes back.
    cache.store("我们:nihao:你好", 42.5);
    EXPECT_EQ(modelWordScore(model, cache, word, "看我们"), 42.5);
}

// Scoring from characters decoded once must answer as scoring from the text:
// broken bytes (which decode on their own), characters beyond the BMP, no
// context, no word, and a word too long for the stack buffer.
TEST(ModelWordScore, FromDecodedCharactersAnswersAsFromText) {
    const ContextModel model = tinyModel();
    const std::string longWord = [] {
        std::string text;
        for (int i = 0; i < 20; ++i) text += "你好";
        return text;
    }();
    const ScoreCase cases[] = {{"", "你好"},           {"我们", "你好"},         {"他说我们", "你好"},
                               {"我", "们"},           {"我\x80们", "你好"},      {"好\x80\x80", "你"},
                               {"我们\xe4\xbd", "你好"}, {"\xff\xfe", "们"},       {"x\U00020000y", "你\U00020000"},
                               {"我们", ""},           {"我们", longWord.c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.context) + "|" + c.text);
        const PrecedingCharacters preceding(c.context);
        EXPECT_EQ(preceding.utf8(), lastCharacters(c.context, 2));
        EXPECT_EQ(model.languageLogProbability(preceding.scalars(), decodeScalars(c.text)),
                  model.languageLogProbability(c.context, c.text));
        // Given more of the context than it reads, the model takes its last two.
        EXPECT_EQ(model.languageLogProbability(decodeScalars(c.context), decodeScalars(c.text)),
                  model.languageLogProbability(c.context, c.text));

        const ModelWord word{"pinyin", c.text, 9};
        ModelWordCache fromText;
        ModelWordCache fromScalars;
        const double expected = modelWordScore(model, fromText, word, c.context);
        EXPECT_EQ(modelWordScore(model, fromScalars, word, decodeScalars(c.text), preceding), expected);
        EXPECT_EQ(fromScalars.find(modelWordCacheKey(c.context, word)), expected) << "the same cache key";
    }
}

TEST(ModelWordCache, EmptiesCompletelyWhenAStoreFindsItFull) {
    ModelWordCache cache;
    for (int i = 0; i < 2048; ++i) cache.store("key" + std::to_string(i), i);
    EXPECT_EQ(cache.size(), 2048u);
    ASSERT_TRUE(cache.find("key7").has_value());

    const ContextModel model = tinyModel();
    const double score = modelWordScore(model, cache, {"ni", "你", 3}, "");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(cache.find("key7").has_value());
    ASSERT_TRUE(cache.find(":ni:你").has_value());
    EXPECT_EQ(*cache.find(":ni:你"), score);
}

}  // namespace
}  // namespace orvane::engine
