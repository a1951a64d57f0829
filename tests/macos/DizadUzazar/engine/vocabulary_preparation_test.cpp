// The supplementary vocabulary inside preparation: version, lookups, cache, failures.
#include "macos/DizadUzazar/engine/prepare/vocabulary_preparation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::EngineTestFixture;
using testing::entryTexts;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Looks a reading up while the later steps run, so the exact cache holds it before the
// vocabulary loads.
class LookupStep final : public PreparationStep {
public:
    explicit LookupStep(std::string reading) : reading_(std::move(reading)) {}
    // The size is read after the lookup, so it counts the answer that lookup has just stored, even
    // when that answer is empty.
    void run(MacOSPinyinDecoder& engine) override {
        found = engine.entries(reading_, LookupMode::exact, 0, neverCancelled);
        cacheSize = engine.exactCacheSize();
    }
    // Public so that a test can read them through its raw pointer once prepare() has run the step.
    std::vector<Entry> found;
    std::size_t cacheSize = 0;

private:
    std::string reading_;
};

class VocabularyPreparationTest : public EngineTestFixture {
protected:
    // The default location, used when ORVANE_PINYIN_VOCABULARY_PATH is not set.
    std::filesystem::path vocabularyFile() const { return resources.folder / "TypingVocabulary.tsv"; }

    // Takes ownership of before, which must therefore come from new and must not be deleted by the
    // caller. It is pushed first so that it runs ahead of VocabularyPreparation; the other way
    // round, its lookup would already see the new words.
    std::unique_ptr<MacOSPinyinDecoder> engineWithVocabulary(LookupStep* before = nullptr) {
        MacOSPinyinDecoder::Options options;
        if (before) options.laterSteps.push_back(std::unique_ptr<PreparationStep>(before));
        options.laterSteps.push_back(std::make_unique<VocabularyPreparation>(environment));
        return makeEngine(std::move(options));
    }

    // Half of the expected version: the lexicon digest stands alone without a vocabulary file, and
    // is followed by a colon and the file's digest when one loads.
    std::string lexiconDigest() const { return base::sha256HexOfFile(resources.database()).value(); }
};

TEST_F(VocabularyPreparationTest, NoFileLeavesTheVersionAtTheLexiconDigest) {
    auto engine = engineWithVocabulary();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_EQ(engine->version(), lexiconDigest());
}

TEST_F(VocabularyPreparationTest, CommentsOnlyFileStillExtendsTheVersion) {
    const std::string text = "# nothing yet\n\n";
    testing::writeText(vocabularyFile(), text);
    auto engine = engineWithVocabulary();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_EQ(engine->version(), lexiconDigest() + ":" + base::sha256Hex(text));
}

TEST_F(VocabularyPreparationTest, LoadedWordsReachEveryLookupModeAndTheCacheIsEmptied) {
    // 好人 is new; 中国 raises the lexicon's own row from 2000.
    testing::writeText(vocabularyFile(), "好人\thao ren\t700\n中国\tzhong guo\t5000\n");
    // The engine owns the step from the next line on, so lookup may be read only while engine is
    // alive.
    auto* lookup = new LookupStep("haoren");
    auto engine = engineWithVocabulary(lookup);
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    // The lexicon alone has no haoren, yet the empty answer takes one place in the cache. If it
    // survived the vocabulary step, the exact lookup below would still find nothing.
    EXPECT_TRUE(lookup->found.empty());
    EXPECT_EQ(lookup->cacheSize, 1u);

    EXPECT_EQ(engine->exactCacheSize(), 0u);  // the cached empty answer for haoren is gone
    EXPECT_THAT(entryTexts(engine->entries("haoren", LookupMode::exact, 0, neverCancelled)), ElementsAre("好人"));
    // haor ends inside the last syllable, ren, which is where prefix keys begin; hr takes the
    // first letter of each syllable.
    EXPECT_THAT(entryTexts(engine->entries("haor", LookupMode::prefix, 10, neverCancelled)), ElementsAre("好人"));
    EXPECT_THAT(entryTexts(engine->entries("hr", LookupMode::initials, 10, neverCancelled)), ElementsAre("好人"));
    // The word is in both sources under one reading, so the result must be a single entry carrying
    // the greater weight, 5000 over 2000.
    const auto zhongguo = engine->entries("zhongguo", LookupMode::exact, 0, neverCancelled);
    ASSERT_EQ(zhongguo.size(), 1u);  // not added twice
    EXPECT_EQ(zhongguo[0].weight, 5000);
}

TEST_F(VocabularyPreparationTest, TheVariableNamesTheFileWithoutFallback) {
    const auto elsewhere = root / "words.tsv";
    testing::writeText(elsewhere, "好人\thao ren\t700\n");
    // The default file is malformed on purpose: if it were read at all, prepare() would fail. It
    // stays in place for the second engine as well.
    testing::writeText(vocabularyFile(), "bad line\n");
    environment.set("ORVANE_PINYIN_VOCABULARY_PATH", elsewhere.string());
    auto engine = engineWithVocabulary();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_THAT(entryTexts(engine->entries("haoren", LookupMode::exact, 0, neverCancelled)), ElementsAre("好人"));

    // A set variable naming a missing file gives no vocabulary, so the version is the bare lexicon
    // digest and preparation still succeeds.
    environment.set("ORVANE_PINYIN_VOCABULARY_PATH", (root / "missing.tsv").string());
    auto second = engineWithVocabulary();
    ASSERT_TRUE(second->prepare()) << second->failureReason().value_or("");
    EXPECT_EQ(second->version(), lexiconDigest());
}

TEST_F(VocabularyPreparationTest, ABadFileFailsThePreparationUntilItIsFixed) {
    // The first line is good and only the ng reading is refused, which is enough to fail the whole
    // preparation.
    testing::writeText(vocabularyFile(), "好人\thao ren\t700\n嗯\tng\t5\n");
    auto engine = engineWithVocabulary();
    EXPECT_FALSE(engine->prepare());
    EXPECT_EQ(engine->failureReason(), "invalid(\"补充词库读音无效\")");
    EXPECT_THAT(log.errors(), ElementsAre("Orvane pinyin initialization failed: invalid(\"补充词库读音无效\")"));
    EXPECT_FALSE(engine->isReady());

    // The same engine prepares again after the rewrite, so a failure is not final. The version
    // then carries the digest of the new bytes, showing that the file was read afresh.
    testing::writeText(vocabularyFile(), "好人\thao ren\t700\n");
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_EQ(engine->version(), lexiconDigest() + ":" + base::sha256Hex("好人\thao ren\t700\n"));
}

TEST_F(VocabularyPreparationTest, AnUnreadableFileFailsWithTheSystemsReason) {
    // Creates a folder under the file's name, so the path exists but can't be read as a file.
    std::filesystem::create_directories(vocabularyFile());
    auto engine = engineWithVocabulary();
    EXPECT_FALSE(engine->prepare());
    // The reason starts with the path, so the user can tell which file failed. value_or turns an
    // absent reason into a failed match instead of an exception.
    EXPECT_THAT(engine->failureReason().value_or(""), StartsWith(vocabularyFile().string() + ": "));
    EXPECT_FALSE(engine->isReady());
}

}  // namespace
}  // namespace orvane::engine
