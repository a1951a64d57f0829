// LocalStore dictation history: identity keys, migration, merge, slimming, caps.
#include <gtest/gtest.h>

#include "app/services/store/history_list.h"
#include "app/services/store/history_storage_keys.h"
#include "base/sha256.h"
#include "tests/app/services/store/local_store_fixture.h"

namespace orvane::app {
namespace {

using base::Json;

// Checks how dictation history is keyed, loaded, merged, trimmed and saved. Tests seed a key with
// encoded records, run the store, then decode what is stored under the same key, so both the
// returned list and the written one are covered. The session decides which key is used, so the
// order of seeding, signing in and loading matters.
std::string listText(const std::vector<DictationHistory>& records) { return encodeHistoryRecords(records); }

// Keeps order and repeats, so comparing the result checks sorting and deduplication together.
std::vector<std::string> idsOf(const std::vector<DictationHistory>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record.id);
    return ids;
}

std::vector<DictationHistory> storedRecords(const std::optional<std::string>& text) {
    return decodeHistoryRecords(text, kTestStart);
}

TEST(HistoryStorageKeys, EachIdentityHasItsOwnKey) {
    // An identity that is not a numeric id enters the key as the first 16 hex digits of its
    // SHA-256, so the phone or email itself does not appear there.
    const auto hashKey = [](std::string_view identity) {
        return "history.v2.user." + base::sha256Hex(identity).substr(0, 16);
    };
    AuthSession byEmail = sessionFor(0);
    byEmail.user.email = "  Ada@Example.COM ";
    AuthSession byUsername = sessionFor(0);
    byUsername.user.username = " Ada ";
    byUsername.user.email = "ignored@example.com";
    // A negative id counts as no id, just like 0, and the lookup moves on to the phone.
    AuthSession byPhone = sessionFor(-3);
    byPhone.user.phone = " 13800000000 ";
    byPhone.user.username = "ignored";
    // A token of blanks means signed out, and this outweighs both the positive id 5 and the email.
    AuthSession signedOutWithIdentity = sessionFor(5, "  ");
    signedOutWithIdentity.user.email = "a@b.c";

    struct Case {
        const char* name;
        std::optional<AuthSession> session;
        std::string expected;
    };
    // The order of preference is positive id, phone, username, email, then the anonymous key.
    const Case cases[] = {
        {"no session", std::nullopt, "history.v2.anonymous"},
        {"blank token", signedOutWithIdentity, "history.v2.anonymous"},
        {"positive id", sessionFor(42), "history.v2.user.42"},
        {"email only", byEmail, hashKey("ada@example.com")},
        {"username before email", byUsername, hashKey("ada")},
        {"phone first", byPhone, hashKey("13800000000")},
        {"no id, no identity", sessionFor(0), "history.v2.anonymous"},
    };
    for (const Case& c : cases) EXPECT_EQ(historyStorageKeyForSession(c.session), c.expected) << c.name;
    EXPECT_EQ(monthlyUsageKeyForHistoryKey("history.v2.user.42"), "monthly_usage.v1.user.42");
}

TEST_F(LocalStoreTest, SignedOutHistoryLoadsNewestFirstSlimmedAndIsWrittenBack) {
    // The second argument is an age: 60 is older than 5, so "b" comes first after loading.
    DictationHistory older = dictation("a", 60);
    older.rawText = "raw words";
    storeText("history.v2.anonymous", listText({older, dictation("b", 5)}));

    const std::vector<DictationHistory> loaded = run(store_->loadHistory());
    EXPECT_EQ(idsOf(loaded), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(loaded[1].rawText, "");
    // Loading also writes: the stored text now holds the sorted records without their raw text.
    EXPECT_EQ(storedRecords(storedText("history.v2.anonymous")), loaded);
}

TEST_F(LocalStoreTest, SigningInMergesTheAnonymousHistoryIntoTheAccount) {
    storeText("history.v2.anonymous", listText({dictation("anon", 30)}));
    run(store_->saveAuthSession(sessionFor(42)));
    // Seeded after signing in but before the load, so the load finds both an account list and an
    // anonymous one to merge by age.
    storeText("history.v2.user.42", listText({dictation("mine", 10)}));

    EXPECT_EQ(idsOf(run(store_->loadHistory())), (std::vector<std::string>{"mine", "anon"}));
    EXPECT_EQ(idsOf(storedRecords(storedText("history.v2.user.42"))), (std::vector<std::string>{"mine", "anon"}));
    // The anonymous key must go after the merge; otherwise the records would show up again after
    // signing out, and the next account to sign in would take them too.
    EXPECT_EQ(storedText("history.v2.anonymous"), std::nullopt);

    run(store_->clearAuthSession());
    EXPECT_TRUE(run(store_->loadHistory()).empty());
}

TEST_F(LocalStoreTest, SlimmingAndDeduplication) {
    DictationHistory blank = dictation("blank", 1);
    blank.outputText = "  ";
    DictationHistory counted = dictation("counted", 2);
    counted.rawText = "你好";
    // A negative count is filled in from the raw text, giving 2 for "你好" (characters, not its 6
    // UTF-8 bytes). This has to happen before the raw text is cleared.
    counted.sourceTextChars = -1;
    // Ids are compared after trimming, so " twin " and "twin" are one record.
    DictationHistory olderTwin = dictation(" twin ", 20);
    DictationHistory newerTwin = dictation("twin", 3);
    DictationHistory noId1 = dictation("", 40);
    DictationHistory noId2 = noId1;
    // Records without an id are matched by content instead, and the added blanks around the output
    // text do not make this a different record.
    noId2.outputText = " " + noId1.outputText + " ";
    storeText("history.v2.anonymous", listText({blank, counted, olderTwin, newerTwin, noId1, noId2}));

    const std::vector<DictationHistory> loaded = run(store_->loadHistory());
    EXPECT_EQ(idsOf(loaded), (std::vector<std::string>{"counted", "twin", ""}));

    // Saving applies the same rules as loading: the record with blank output is dropped and the
    // other is slimmed.
    run(store_->saveHistory({blank, counted}));
    const std::vector<DictationHistory> saved = storedRecords(storedText("history.v2.anonymous"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].sourceTextChars, 2);
    EXPECT_EQ(saved[0].rawText, "");
}

TEST_F(LocalStoreTest, HistoryIsCappedAtEightyOnLoadAndSave) {
    std::vector<DictationHistory> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(dictation("r" + std::to_string(i), 100 - i));  // oldest first
    storeText("history.v2.anonymous", listText(hundred));
    const std::vector<DictationHistory> loaded = run(store_->loadHistory());
    ASSERT_EQ(loaded.size(), 80u);
    // Loading sorts before it cuts: r99 is the newest with age 1, and the 80 newest end at r20.
    EXPECT_EQ(loaded.front().id, "r99");
    EXPECT_EQ(loaded.back().id, "r20");

    // Saving cuts without sorting, so a caller must pass the newest first; with this oldest-first
    // list, r80 to r99 are lost.
    run(store_->saveHistory(hundred));
    const std::vector<DictationHistory> saved = storedRecords(storedText("history.v2.anonymous"));
    ASSERT_EQ(saved.size(), 80u);
    EXPECT_EQ(saved.front().id, "r0");  // the given order, not sorted
    EXPECT_EQ(saved.back().id, "r79");
}

TEST_F(LocalStoreTest, ABrokenElementCostsOnlyItself) {
    // One element has a number where text is expected and another is not an object; both are
    // skipped and their neighbours survive.
    Json list = Json::array({dictation("good1", 1).toJson(), Json{{"id", "bad"}, {"output_text", 5}}, "plain text",
                             dictation("good2", 2).toJson()});
    storeText("history.v2.anonymous", base::compactJsonText(list));
    EXPECT_EQ(idsOf(run(store_->loadHistory())), (std::vector<std::string>{"good1", "good2"}));

    // The first text is not JSON at all; the second is valid JSON but an object instead of a list.
    // Neither may make the load fail or lose the two good records.
    for (const char* unreadable : {"not json", R"({"id": "x"})"}) {
        storeText("history.v2.user.7", unreadable);
        run(store_->saveAuthSession(sessionFor(7)));
        EXPECT_EQ(idsOf(run(store_->loadHistory())), (std::vector<std::string>{"good1", "good2"})) << unreadable;
        run(store_->clearAuthSession());
    }
}

TEST_F(LocalStoreTest, TheLegacyListMovesOnceToTheCurrentKey) {
    const std::string legacy = listText({dictation("old", 500)});
    storeText("history", legacy);
    EXPECT_EQ(idsOf(run(store_->loadHistory())), (std::vector<std::string>{"old"}));
    EXPECT_EQ(storedText("history"), std::nullopt);

    // A key that already has a list leaves the legacy one alone.
    storeText("history", legacy);
    EXPECT_EQ(idsOf(run(store_->loadHistory())), (std::vector<std::string>{"old"}));
    // Both keys hold "old", so the ids alone cannot show that the legacy list was skipped; its
    // unchanged text does.
    EXPECT_EQ(storedText("history"), legacy);
}

TEST_F(LocalStoreTest, WithoutAPreferenceStoreTheHistoryLivesForTheRun) {
    const auto unavailable = makeStore(nullptr);
    run(unavailable->saveHistory({dictation("a", 2), dictation("b", 1)}));
    // A second store object sees the records, so they are held outside the instance that saved
    // them. They come back newest first although "a" was saved first.
    EXPECT_EQ(idsOf(run(makeStore(nullptr)->loadHistory())), (std::vector<std::string>{"b", "a"}));
    // The fixture's own preference store stays untouched.
    EXPECT_EQ(storedText("history.v2.anonymous"), std::nullopt);
    EXPECT_EQ(unavailable->monthlyUsageFor(std::nullopt).recordCount, 2);
}

}  // namespace
}  // namespace orvane::app
