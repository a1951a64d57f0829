// The engine's learning, personal and public lexicons wired together:
// persistence across engines, the outbox after a learned phrase, the public
// lexicon against the prepared syllables.
#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/virtual_clock.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine::testing {
namespace {

using namespace std::chrono_literals;

const base::Instant kMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

class EngineLearningTest : public EngineTestFixture {
protected:
    std::filesystem::path preferencesRoot() const { return home / "Library" / "Preferences"; }
    std::filesystem::path exchange() const { return home / "Library" / "Application Support" / "VernioREVazodOzidir"; }

    std::unique_ptr<MacOSPinyinDecoder> preparedEngine() {
        MacOSPinyinDecoder::Options options;
        options.clock = &clock;
        auto engine = makeEngine(std::move(options));
        EXPECT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
        return engine;
    }

    base::VirtualClock clock{kMorning};
};

TEST_F(EngineLearningTest, AFreshEngineReadsBackTheSuiteFile) {
    LearningState learned;
    {
        auto engine = preparedEngine();
        MacOSPinyinCandidate nihao{.text = "你好", .reading = {"ni", "hao"}, .consumed = 5, .kind = MacOSPinyinCandidate::Kind::exact};
        engine->recordSelection("你好", "nihao", &nihao, SelectionAction::choose, kMorning);
        engine->recordSelection("泥好", "nihao", nullptr, SelectionAction::choose, kMorning + 1s);
        engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning);
        EXPECT_EQ(engine->storedLearningVersion(), 3);
        learned = engine->learning();
    }
    EXPECT_TRUE(std::filesystem::exists(preferencesRoot() / "com.plaxon.inputmethod.vernio.learning.json"));

    auto fresh = preparedEngine();
    EXPECT_EQ(fresh->learning(), learned);
    EXPECT_EQ(fresh->storedLearningVersion(), 0);  // the counter is not stored
    EXPECT_EQ(fresh->preferredWords("nihao"), (std::vector<std::string>{"泥好", "你好"}));

    fresh->clearLearning();
    prefs::FilePreferenceStore reader(preferencesRoot());
    EXPECT_TRUE(reader.values("com.plaxon.inputmethod.vernio.learning").empty());
    EXPECT_EQ(preparedEngine()->learning(), LearningState{});
}

TEST_F(EngineLearningTest, SuiteOverrideKeepsLearningApartAndTheGuardKeepsTheOutboxShut) {
    std::filesystem::create_directories(exchange());
    base::writeFileAtomically(exchange() / "lexicon.config.json", R"({"user_id":5,"enabled":true,"configured_ms":0})");
    environment.set("ORVANE_PINYIN_LEARNING_SUITE", "test.learning");
    {
        auto engine = preparedEngine();
        EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning),
                  ContributionOutbox::Outcome::suppressed);
    }
    EXPECT_TRUE(std::filesystem::exists(preferencesRoot() / "test.learning.json"));
    EXPECT_FALSE(std::filesystem::exists(preferencesRoot() / "com.plaxon.inputmethod.vernio.learning.json"));
    EXPECT_FALSE(std::filesystem::exists(exchange() / "lexicon.outbox.5.json"));

    // With the folder named too, the phrase goes to that folder's outbox.
    const auto elsewhere = root / "exchange";
    std::filesystem::create_directories(elsewhere);
    base::writeFileAtomically(elsewhere / "lexicon.config.json", R"({"user_id":5,"enabled":true})");
    environment.set("ORVANE_PUBLIC_LEXICON_DIR", elsewhere.string());
    auto engine = preparedEngine();
    EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning),
              ContributionOutbox::Outcome::appended);
    EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 1, kMorning), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "lexicon.outbox.5.json"));
    EXPECT_EQ(engine->learning().learnedPhrases.at("zhongguo")[0].count, 2);  // learned twice in the same suite
}

TEST_F(EngineLearningTest, PublicLexiconUsesThePreparedSyllablesAndAdvancesTheVersion) {
    std::filesystem::create_directories(exchange());
    base::writeFileAtomically(exchange() / "public_lexicon.tsv",
                              "# version=3\n你好\tni hao\t10\n西安\txi'an\t5\n好人\thao rn\t5\n");
    auto engine = preparedEngine();
    engine->refreshPublicVocabulary();
    EXPECT_EQ(engine->publicLexicon().words("nihao").size(), 1u);
    EXPECT_EQ(engine->publicLexicon().words("xian").size(), 1u);
    EXPECT_EQ(engine->publicLexicon().allWords().size(), 2u);  // "rn" is no syllable of the lexicon
    EXPECT_EQ(engine->storedLearningVersion(), 1);
}

}  // namespace
}  // namespace orvane::engine::testing
