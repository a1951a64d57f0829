// Personal lexicon: keys, index rules, and noticing changes from another process.
#include "macos/DizadUzazar/engine/personal/macos_personal_lexicon.h"

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

// POSIX leaves it to the program to declare this variable. It is needed to hand the environment on
// to the spawned tool.
extern char** environ;

namespace orvane::engine {
namespace {

using Texts = std::vector<std::string>;
using Keys = std::vector<std::string>;

// The instance is created on the first call and then shared by the tests in this process.
const HanTransliterator& transliterator() {
    static const HanTransliterator instance;  // ICU setup is slow; shared read-only
    return instance;
}

TEST(HanTransliteration, OneToneLessSyllablePerCharacterAndLatinKept) {
    // Asserted first, because without a working transliterator the key comparisons below would
    // fail for an unrelated reason.
    ASSERT_TRUE(transliterator().isAvailable());
    // The keys come in a fixed order: the full pinyin, the initials, then a short key of the first
    // three initials. A key equal to an earlier one is not repeated, so 中国 has two. A run of Latin
    // letters counts as one unit with one initial: iPhone手机 gives isj. Digits, blanks and
    // punctuation add nothing, so a text made only of them has no keys.
    const struct {
        std::string text;
        Keys keys;
    } cases[] = {
        {"北京大学", {"beijingdaxue", "bjdx", "bjd"}},
        {"中国", {"zhongguo", "zg"}},  // initials and short key are equal
        {"绿色", {"luse", "ls"}},      // ü loses its marks
        {"iPhone手机", {"iphoneshouji", "isj"}},
        {"A股 2024", {"agu", "ag"}},
        {"。！", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(transliteratedKeys(c.text, transliterator()), c.keys) << c.text;
    // A typed code is lowercased and stripped of everything but letters, here the blank and the
    // digit.
    EXPECT_EQ(normalizePersonalKey("Dz 1"), "dz");
}

TEST(PersonalLexiconIndexRules, WordsByFullPinyinOnlyPhrasesByEveryKey) {
    // The two arguments are JSON texts, first the dictionary words, then the phrases. Both contain
    // elements without a usable text (an empty term, a lone hint, a number, a code without text),
    // which are skipped while their neighbours are still indexed.
    const auto index = PersonalLexiconIndex::build(R"([{"term":" 北京大学 ","hint":"school"},{"term":""},{"hint":1}])",
                                                   R"([{"text":"北京大学","code":""},"  中国人民 ",)"
                                                   R"({"text":"电话","code":"Dz 1"},42,{"code":"x"}])",
                                                   transliterator());
    EXPECT_EQ(index.texts("beijingdaxue"), Texts{"北京大学"});  // a word first, then the same phrase: once
    EXPECT_EQ(index.texts("bjdx"), Texts{"北京大学"});          // only through the phrase
    EXPECT_EQ(index.texts("bjd"), Texts{"北京大学"});
    EXPECT_EQ(index.texts("zgrm"), Texts{"中国人民"});            // plain string, trimmed
    EXPECT_EQ(index.texts("zgr"), Texts{"中国人民"});
    EXPECT_EQ(index.texts("dz"), Texts{"电话"});                  // the code, normalised
    EXPECT_EQ(index.texts("dianhua"), Texts{"电话"});
    EXPECT_EQ(index.texts("dh"), Texts{"电话"});
    EXPECT_TRUE(index.isCustomPhrase("中国人民"));
    // Phrases are stored trimmed, and the question is compared as it stands, so the blanks make it
    // a different text.
    EXPECT_FALSE(index.isCustomPhrase(" 中国人民 "));
    // The element with this code has no text, so its code must not become a key either.
    EXPECT_EQ(index.texts("x"), Texts{});
    EXPECT_EQ(index.texts("BJDX"), Texts{});  // keys are never normalised on lookup
}

TEST(PersonalLexiconIndexRules, DictionaryOnlyWordIsNotFoundByInitials) {
    const auto index = PersonalLexiconIndex::build(R"([{"term":"北京大学"}])", "", transliterator());
    EXPECT_EQ(index.texts("beijingdaxue"), Texts{"北京大学"});
    EXPECT_EQ(index.texts("bjdx"), Texts{});
    EXPECT_EQ(index.texts("bjd"), Texts{});
    // Being found as a word does not make a term a custom phrase; only the second list does that.
    EXPECT_FALSE(index.isCustomPhrase("北京大学"));
}

TEST(PersonalLexiconIndexRules, BrokenValuesSpoilOnlyThemselves) {
    // One non-object element drops the whole dictionary, not the phrases.
    auto index = PersonalLexiconIndex::build(R"([{"term":"北京"},"上海"])", R"(["中国"])", transliterator());
    // This is stricter than for phrases, where an odd element such as a number is skipped on its
    // own.
    EXPECT_EQ(index.texts("beijing"), Texts{});
    EXPECT_EQ(index.texts("zhongguo"), Texts{"中国"});
    // Unparsable phrases leave the words.
    index = PersonalLexiconIndex::build(R"([{"term":"北京"}])", "[{", transliterator());
    EXPECT_EQ(index.texts("beijing"), Texts{"北京"});
    // One key remains: the word is indexed by its full pinyin alone, and the broken phrases left
    // no partial keys behind.
    EXPECT_EQ(index.keyCount(), 1u);
}

// Against the preference store.

class PersonalLexiconTest : public ::testing::Test {
protected:
    static constexpr const char* domain = MacOSPersonalLexicon::applicationDomain;

    // The order matters: the old file is removed before the store exists, and the store exists
    // before the lexicon that is built on it. Removing a file that is not there is no error.
    void SetUp() override {
        root = prefs::preferencesRootOfThisProcess().value();
        std::filesystem::remove(root / (std::string(domain) + ".json"));  // the binary may run in one process
        store.emplace(root);
        lexicon.emplace(*store, *store, domain, transliterator());
    }

    void savePhrases(const std::string& json) {
        // A failing ASSERT leaves only this helper, not the test that called it; the test goes on
        // and is reported as failed.
        ASSERT_TRUE(store->setValue(domain, MacOSPersonalLexicon::customPhrasesKey, json).ok());
    }

    std::filesystem::path root;
    std::optional<prefs::FilePreferenceStore> store;
    // Declared after the store so that it is destroyed first, as members are torn down in reverse
    // order.
    std::optional<MacOSPersonalLexicon> lexicon;
};

TEST_F(PersonalLexiconTest, UnchangedValuesCostOneStatAndNoParse) {
    savePhrases(R"(["中国"])");
    // The first look reads the phrases and builds the index once; the statistics are taken only
    // afterwards, so this cost is not counted.
    EXPECT_EQ(lexicon->candidates("zhongguo", 10), Texts{"中国"});
    ASSERT_EQ(lexicon->indexBuilds(), 1u);
    const auto before = store->statistics(domain);
    // Each round looks twice, once for candidates and once for the phrase check: 50 rounds make
    // the 100 file checks expected below.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(lexicon->candidates("zhongguo", 10), Texts{"中国"});
        EXPECT_TRUE(lexicon->isCustomPhrase("中国"));
    }
    const auto after = store->statistics(domain);
    EXPECT_EQ(lexicon->indexBuilds(), 1u);
    EXPECT_EQ(after.parses, before.parses);
    EXPECT_EQ(after.fileChecks - before.fileChecks, 100u);  // one stat() per look
}

TEST_F(PersonalLexiconTest, AnyChangeOfTheTextRebuildsEvenWhenTheContentIsEqual) {
    savePhrases(R"(["中国"])");
    EXPECT_EQ(lexicon->candidates("zg", 10), Texts{"中国"});
    // Only blanks differ from the first text. The stored text is compared, not its parsed meaning,
    // so this costs a second build with the same result.
    savePhrases(R"([ "中国" ])");
    EXPECT_EQ(lexicon->candidates("zg", 10), Texts{"中国"});
    EXPECT_EQ(lexicon->indexBuilds(), 2u);
    // Another key of the domain changing does not touch the index.
    ASSERT_TRUE(store->setValue(domain, "flutter.theme", "dark").ok());
    // The domain's file has changed and must be read again, but the lexicon's own values in it are
    // the same, so the build count stays at 2.
    lexicon->refreshIfNeeded();
    EXPECT_EQ(lexicon->indexBuilds(), 2u);
    // A removed phrase is gone.
    ASSERT_TRUE(store->removeValue(domain, MacOSPersonalLexicon::customPhrasesKey).ok());
    // A value that disappears counts as a change too; otherwise the old index would keep
    // answering.
    EXPECT_EQ(lexicon->candidates("zg", 10), Texts{});
}

TEST_F(PersonalLexiconTest, LimitCutsAndEmptyQuestionsReadNothing) {
    // The repeated 中国 is listed once in the answer, so a limit of 5 gives two texts.
    savePhrases(R"(["中国","中规","中国"])");
    EXPECT_EQ(lexicon->candidates("zg", 1), Texts{"中国"});
    EXPECT_EQ(lexicon->candidates("zg", 5), (Texts{"中国", "中规"}));

    prefs::RecordingPreferenceStore recording;
    MacOSPersonalLexicon watched(recording, recording, domain, transliterator());
    // Calls made while the lexicon was constructed are cleared, so the record below holds only
    // what the two questions cause.
    recording.clearCalls();
    EXPECT_EQ(watched.candidates("", 5), Texts{});
    EXPECT_EQ(watched.candidates("zg", 0), Texts{});
    EXPECT_TRUE(recording.calls().empty());
}

TEST_F(PersonalLexiconTest, APhraseSavedByAnotherProcessAppearsOnTheNextLook) {
    // This look comes first so that the lexicon already holds an index without the phrase and has
    // to notice the change by itself.
    EXPECT_EQ(lexicon->candidates("wdgs", 10), Texts{});
    const std::string tool = ORVANE_PREFS_TOOL;
    std::vector<std::string> arguments{tool, "set", domain, MacOSPersonalLexicon::customPhrasesKey, "string",
                                       R"([{"text":"我的公司","code":""}])"};
    std::vector<char*> argv;
    // The spawn call wants pointers to mutable characters. They point into the strings of
    // `arguments`, which must not be changed or resized until the child is started.
    for (auto& argument : arguments) argv.push_back(argument.data());
    // The argument array has to end with a null pointer, which is how its length is known.
    argv.push_back(nullptr);
    pid_t child = 0;
    // `posix_spawn` returns the error number itself, so 0 means success. The path is used as
    // given, without a search through PATH.
    ASSERT_EQ(::posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // Waiting ensures that the tool has finished writing before the next look, and it also
    // collects the child process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status is meaningful only if the child ended normally, so that is tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(lexicon->candidates("wdgs", 10), Texts{"我的公司"});
    EXPECT_TRUE(lexicon->isCustomPhrase("我的公司"));
}

TEST(PersonalLexiconDomain, OverrideAppliesEvenWhenEmpty) {
    testing::FixedEnvironment environment;
    EXPECT_EQ(MacOSPersonalLexicon::preferencesDomainFrom(environment), "com.plaxon.revazodozidir");
    // An empty override is still an override. Treating it like an unset variable would bring the
    // default domain back.
    environment.set("ORVANE_PINYIN_PREFERENCES_DOMAIN", "");
    EXPECT_EQ(MacOSPersonalLexicon::preferencesDomainFrom(environment), "");

    // The store refuses an empty domain: the lexicon is simply empty.
    prefs::RecordingPreferenceStore store;
    MacOSPersonalLexicon lexicon(store, store, "", transliterator());
    EXPECT_EQ(lexicon.candidates("zg", 5), Texts{});
}

}  // namespace
}  // namespace orvane::engine
