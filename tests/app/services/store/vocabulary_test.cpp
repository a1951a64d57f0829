// LocalStore phrases, dictionary and profiles; the automatic phrase codes.
#include <array>

#include <gtest/gtest.h>

#include "app/services/store/automatic_phrase_coder.h"
#include "app/services/store/custom_phrase_list.h"
#include "tests/app/services/store/local_store_fixture.h"

namespace orvane::app {
namespace {

using base::Json;

// Drives LocalStore's phrase, dictionary and profile methods through the fixture. Tests plant raw
// text before a load or read it back after a save, so the returned value and the persisted form
// are checked separately. The helper below turns stored JSON into entries and gives an empty list
// for an absent key. Call order within a test matters, because some cases rely on the store object
// remembering the list it last loaded or saved. The automatic code test needs no store: it builds
// a coder from a small row table and checks what it derives.
std::vector<CustomPhraseEntry> storedPhrases(const std::optional<std::string>& text) {
    std::vector<CustomPhraseEntry> entries;
    if (!text) return entries;
    for (const Json& element : Json::parse(*text)) entries.push_back(CustomPhraseEntry::fromJson(element));
    return entries;
}

TEST_F(LocalStoreTest, LegacyDefaultPhrasesAreRemovedOnceFromTheLocalList) {
    storeText("custom_phrases", R"([{"text":"好的","code":"hd"},{"text":"下班了","code":"xbl"}])");
    const std::vector<CustomPhraseEntry> expected{{"下班了", "xbl"}};
    EXPECT_EQ(run(store_->loadCustomPhraseEntries()), expected);
    // The shortened list is written back, not just returned, and the flag below records that the
    // cleanup has run.
    EXPECT_EQ(storedPhrases(storedText("custom_phrases")), expected);
    EXPECT_EQ(storedFlag("custom_phrases.legacy_defaults_removed_v1"), true);

    // With the flag set, a phrase equal to a legacy default is an ordinary user phrase. Cleaning
    // up again would delete something the user chose to save.
    run(store_->saveCustomPhraseEntries({{"好的", "hd"}, {"下班了", "xbl"}}));
    EXPECT_EQ(run(store_->loadCustomPhraseEntries()).size(), 2u);
}

TEST_F(LocalStoreTest, PhraseListsAreBoundedAndNormalisedAtEverySave) {
    // Each leading entry exercises one rule. " 早 " is trimmed and its code Ab-3c is reduced to
    // abc; the second 早 is then a duplicate and the first one wins; the empty text is dropped; the
    // 25-letter code is cut to 20.
    std::vector<CustomPhraseEntry> entries{{" 早 ", "Ab-3c"}, {"早", "other"}, {"", "x"}, {"长", std::string(25, 'q')}};
    for (int i = 0; i < 35; ++i) entries.push_back({"phrase " + std::to_string(i), ""});
    run(store_->saveCustomPhraseEntries(entries));

    const std::vector<CustomPhraseEntry> stored = storedPhrases(storedText("custom_phrases"));
    ASSERT_EQ(stored.size(), 30u);
    EXPECT_EQ(stored[0], (CustomPhraseEntry{"早", "abc"}));
    EXPECT_EQ(stored[1], (CustomPhraseEntry{"长", std::string(20, 'q')}));
    // Two of the four leading entries survive, so the limit of 30 leaves room for 28 numbered
    // phrases, 0 to 27.
    EXPECT_EQ(stored[29].text, "phrase 27");
}

TEST_F(LocalStoreTest, SavingTextsKeepsTheCodesOfTextsAlreadyStored) {
    run(store_->saveCustomPhraseEntries({{"回家", "hj"}, {"开会", "kh"}}));
    // Texts are trimmed before they are matched, so "开会 " still finds kh. The new list decides the
    // order, the repeated 新的 is kept once, and a text with no stored match gets an empty code.
    run(store_->saveCustomPhrases({"开会 ", "新的", "回家", "新的"}));
    EXPECT_EQ(storedPhrases(storedText("custom_phrases")),
              (std::vector<CustomPhraseEntry>{{"开会", "kh"}, {"新的", ""}, {"回家", "hj"}}));
}

TEST_F(LocalStoreTest, OlderPlainTextListsAndMissingListsLoad) {
    // Setting the flag first keeps the legacy cleanup out of this load, so the result depends on
    // parsing alone.
    storeTrue("custom_phrases.legacy_defaults_removed_v1");
    storeText("custom_phrases", R"(["回家", " 开会 "])");
    EXPECT_EQ(run(store_->loadCustomPhraseEntries()), (std::vector<CustomPhraseEntry>{{"回家", ""}, {"开会", ""}}));

    // Unreadable: the texts last seen, without codes; the stored text stays.
    storeText("custom_phrases", "{oops");
    EXPECT_EQ(run(store_->loadCustomPhraseEntries()), (std::vector<CustomPhraseEntry>{{"回家", ""}, {"开会", ""}}));
    EXPECT_EQ(storedText("custom_phrases"), "{oops");
}

TEST_F(LocalStoreTest, ANewInstallationNeverRunsTheLegacyCleanup) {
    EXPECT_TRUE(run(store_->loadCustomPhraseEntries()).empty());
    // The flag is set even though nothing was stored. A matching phrase saved later is therefore
    // not mistaken for a legacy default.
    EXPECT_EQ(storedFlag("custom_phrases.legacy_defaults_removed_v1"), true);
}

TEST_F(LocalStoreTest, PhraseSyncValuesArePerAccount) {
    EXPECT_EQ(run(store_->loadCustomPhraseSyncSignature(42)), "");
    run(store_->saveCustomPhraseSyncSignature(42, "sig-1"));
    run(store_->saveLegacyDefaultAccountPhraseCleanupCompleted(42));
    // The account id is the last part of the key, which keeps the values of two accounts apart in
    // one store.
    EXPECT_EQ(storedText("custom_phrases.sync_signature.42"), "sig-1");
    EXPECT_TRUE(run(store_->loadLegacyDefaultAccountPhraseCleanupCompleted(42)));
    EXPECT_FALSE(run(store_->loadLegacyDefaultAccountPhraseCleanupCompleted(43)));
}

TEST_F(LocalStoreTest, DictionaryLoadDropsBlankTermsSaveKeepsWhatItIsGivenUpToEighty) {
    storeText("dictionary", R"([{"term":"Orvane","hint":"brand"},{"term":"  ","hint":"x"}])");
    EXPECT_EQ(run(store_->loadDictionary()), (std::vector<DictionaryTerm>{{"Orvane", "brand"}}));

    // Saving does not filter, so the blank term takes a slot: it and terms 0 to 78 make up the 80
    // that are stored.
    std::vector<DictionaryTerm> terms{{"  ", ""}};
    for (int i = 0; i < 85; ++i) terms.push_back({"term " + std::to_string(i), ""});
    run(store_->saveDictionary(terms));
    const Json stored = Json::parse(*storedText("dictionary"));
    ASSERT_EQ(stored.size(), 80u);
    EXPECT_EQ(stored[0], (Json{{"term", "  "}, {"hint", ""}}));

    // Three kinds of unreadable text: not JSON at all, a term of the wrong type, and an element
    // that is not an object. None of them may replace the list in memory or be overwritten by it.
    for (const char* unreadable : {"nope", R"([{"term": 5}])", R"(["plain"])"}) {
        storeText("dictionary", unreadable);
        EXPECT_EQ(run(store_->loadDictionary()).size(), 80u) << unreadable;  // the cached list
        EXPECT_EQ(storedText("dictionary"), unreadable);
    }
}

TEST_F(LocalStoreTest, ProfilesFallBackToTheFourBuiltIns) {
    for (const char* stored : {"", "[]", "[1]", "not json"}) {
        // An empty entry plants nothing, so that pass loads with the key missing.
        if (*stored != '\0') storeText("profiles", stored);
        const std::vector<DictationProfile> profiles = run(store_->loadProfiles());
        ASSERT_EQ(profiles.size(), 4u) << stored;
        EXPECT_EQ(profiles[3].id, "notes");
    }
    // One readable profile replaces the built-ins as a whole instead of joining them. Its missing
    // tone is filled with the default.
    storeText("profiles", R"([{"id":"mine","app_name":"Mine"}])");
    const std::vector<DictationProfile> profiles = run(store_->loadProfiles());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].appName, "Mine");
    EXPECT_EQ(profiles[0].tone, "Natural");
}

// A few rows in the shape of the built-in candidate table.
constexpr std::array<std::string_view, 3> kDe{"的", "得", "地"};
constexpr std::array<std::string_view, 2> kWomen{"我们", "我门"};
constexpr std::array<std::string_view, 2> kHao{"好", "号"};
constexpr std::array<std::string_view, 2> kDi{"地", "底"};
constexpr std::array<std::string_view, 1> kWo{"我"};
constexpr std::array<std::string_view, 1> kSymbols{"?"};
// The row key supplies the letter, and only a candidate of exactly one character can be looked up.
// 们 occurs only inside a longer word, Hao checks lower-casing, and 123 has no letter to give.
constexpr std::array<PinyinCandidateRow, 6> kRows{{
    {"de", kDe},
    {"women", kWomen},
    {"Hao", kHao},
    {"di", kDi},
    {"wo", kWo},
    {"123", kSymbols},
}};

TEST(AutomaticPhraseCoder, OneLetterPerLetterOrListedCharacter) {
    const AutomaticPhraseCoder coder(kRows);
    struct Case {
        std::string_view text;
        std::string_view code;
    };
    // Tracing "OK好2的!": O and K give o and k, 好 gives h from Hao, 2 is dropped, 的 gives d from de,
    // and ! is dropped, which leaves okhd.
    const Case cases[] = {
        {"好的", "hd"},
        {"地", "d"},          // the first row that lists it alone wins
        {"我们", "w"},        // 们 stands alone in no row
        {"OK好2的!", "okhd"},  // capitals lower-cased, digits and punctuation dropped
        {"😀好", "h"},
        {"?", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(coder.code(c.text), c.code) << c.text;
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "好";
    // Thirty characters would give thirty letters; the result stops at 20, the same bound that
    // saved phrase codes have.
    EXPECT_EQ(coder.code(thirty), std::string(20, 'h'));
}

}  // namespace
}  // namespace orvane::app
