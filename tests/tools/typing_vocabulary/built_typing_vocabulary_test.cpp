// The typing vocabulary built from the real data (label "data"): the engine prepares with
// it on the built lexicon and finds its words.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/vocabulary_preparation.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

// The path is fixed at compile time by a macro from the build, so the test reads the resources of
// that build.
const fs::path kResources = ORVANE_PINYIN_RESOURCE_DIR;

class BuiltTypingVocabulary : public ::testing::Test {
protected:
    // Both variables are set before the preparation step and the decoder receive the environment.
    // HOME points to a folder under the test home, which keeps paths derived from it away from the
    // real user's files.
    void SetUp() override {
        environment.set("ORVANE_PINYIN_RESOURCE_DIR", kResources.string());
        environment.set("HOME", (orvane::testing::testHome() / "built-vocabulary").string());
        MacOSPinyinDecoder::Options options;
        // The vocabulary joins the engine's preparation as a later step. The step is held by a
        // unique_ptr, so the options have to be moved into the decoder.
        options.laterSteps.push_back(std::make_unique<VocabularyPreparation>(environment));
        engine = std::make_unique<MacOSPinyinDecoder>(environment, log, std::move(options));
    }

    // The environment and the log are declared before the engine, so they are destroyed after it
    // and outlive the object built with them.
    testing::FixedEnvironment environment;
    testing::RecordingLog log;
    std::unique_ptr<MacOSPinyinDecoder> engine;
};

// Runs against built files instead of a fixture: it prepares the engine, checks its version, loads
// the vocabulary directly and then looks words up through the engine.
TEST_F(BuiltTypingVocabulary, ThePreparedEngineFindsItsWords) {
    const fs::path file = kResources / "TypingVocabulary.tsv";
    ASSERT_TRUE(fs::exists(file)) << "the vocabulary was not built";
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    const auto lexiconDigest = base::sha256HexOfFile(kResources / "wanxiang_full_lexicon.db").value();
    // The version joins both digests with a colon, so a change to either the lexicon or the
    // vocabulary gives a different version.
    EXPECT_EQ(engine->version(), lexiconDigest + ":" + base::sha256HexOfFile(file).value());

    const auto load = loadTypingVocabulary(file, engine->standardSyllables());
    ASSERT_TRUE(std::holds_alternative<LoadedTypingVocabulary>(load));
    // A low floor, not an exact count: it catches a nearly empty build while leaving the data free
    // to change.
    EXPECT_GT(std::get<LoadedTypingVocabulary>(load).vocabulary.weights.size(), 5000u);

    struct Expected {
        const char* pinyin;
        const char* word;
    };
    // Words the lexicon lacks, among them a long set phrase whose 着 reads zhao.
    for (const auto& [pinyin, word] :
         {Expected{"anquandengji", "安全等级"}, Expected{"anquanjiankong", "安全监控"},
          Expected{"chaoxianminzhuzhuyirenmingongheguo", "朝鲜民主主义人民共和国"},
          Expected{"zhangerheshangmobuzhaotounao", "丈二和尚摸不着头脑"}}) {
        // Only the presence of the word is checked, not its rank among the entries with the same
        // pinyin.
        const auto found = engine->entries(pinyin, LookupMode::exact, 0, neverCancelled);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [word](const Entry& entry) { return entry.text == word; }))
            << word;
    }
    // Typing into the last syllable offers it too.
    const auto typed = engine->entries("anquandengj", LookupMode::prefix, 20, neverCancelled);
    // The input stops after the "j" of the last syllable "ji", so an exact lookup of the full
    // pinyin would not cover this case.
    EXPECT_TRUE(std::any_of(typed.begin(), typed.end(), [](const Entry& entry) { return entry.text == "安全等级"; }));
}

}  // namespace
}  // namespace orvane::engine
