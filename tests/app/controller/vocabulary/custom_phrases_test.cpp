// The custom phrases as the user edits them (editor, move to the top, delete
// and undo) and their sync with the account on the reference service.
#include "tests/app/controller/controller_scenario.h"

#include "app/controller/vocabulary/custom_phrases.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/qt/detach.h"
#include "platform/prefs/preferences_root.h"
#include "tests/platform/prefs/child_process.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::CustomPhrases;
using controller::ViewKind;
using ::testing::ElementsAre;
using namespace std::chrono_literals;
using Entries = std::vector<CustomPhraseEntry>;

const QString kPhrasesPath = QStringLiteral("/v1/phrases");

class CustomPhrasesTest : public ControllerScenario {
protected:
    // Seeds both sides and starts the controller. `remote` is written to the account just when
    // given, so std::nullopt leaves the account's list as the service has it, which is not the
    // same as passing an empty list.
    void start(const Entries& local, std::optional<Entries> remote, bool signedIn) {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        run(store->saveCustomPhraseEntries(local));
        if (signedIn) storeDemoSession();
        if (remote) run(client(demoToken(), "").savePhraseEntries(*remote));
        // Seeding the account also sends a request. It is cleared here so that the counts start
        // with the controller's own traffic.
        service.clearRequests();
        startController();
        // Signed in, the start counts as done after exactly one PUT and the end of the sync, so
        // tests begin with a PUT count of 1. Signed out, no sync is expected and the loaded home
        // is enough.
        if (signedIn) {
            waitFor([&] { return state().loaded && phraseRequests("PUT") == 1 && !state().syncingCustomPhrases; },
                    "the start-up sync");
        } else {
            waitFor([&] { return state().loaded && views.home().has_value(); }, "the load");
        }
        settle();
    }

    // Counts since the last clearRequests, by method, so tests compare with a number taken just
    // before the step they check.
    int phraseRequests(const char* method) const {
        int count = 0;
        for (const auto& request : service.requestsTo(kPhrasesPath)) count += request.method == method ? 1 : 0;
        return count;
    }
    // Asks the service directly, past the controller, so it shows what another device would get.
    Entries accountPhrases() { return run(client(demoToken(), "").loadPhraseEntries()); }
    // Another device replaces the account's list.
    void accountSavedElsewhere(const Entries& entries) { run(client(demoToken(), "").savePhraseEntries(entries)); }

    // Answers the phrase editor with `text`, `code`, runs `open` and waits for the toast.
    void editWith(const char* text, const char* code, const std::function<void()>& open) {
        // The answer must be ready before `open` runs, since that is what asks for it. The toasts
        // are counted beforehand too, so that one shown at once is not missed.
        views.answerWith(controller::CustomPhraseEditorAnswer{.entry = {text, code}});
        const std::size_t toastsBefore = views.toasts().size();
        open();
        waitFor([&] { return views.toasts().size() > toastsBefore; }, "the editor's toast");
    }
    // Returns as soon as an undo offer shows. An offer left from an earlier deletion would satisfy
    // the wait at once, so it must be gone before this is called.
    void deletePhrase(const char* text) {
        views.home()->keyboardActions.deletePhrase(QString::fromUtf8(text));
        waitFor([&] { return views.snackBar().has_value(); }, "the undo offer");
    }
};

TEST(CustomPhraseMergeTest, FirstPlaceFirstCodeAndTheBound) {
    struct Case {
        const char* name;
        Entries primary;
        Entries secondary;
        Entries expected;
    };
    // Texts are trimmed; codes are lower-cased, lose what is not a letter and are cut to 20, so
    // "Zhang San 1" gives "zhangsan" and the 25 letters end at t. An entry keeps its first place
    // and first code, but an empty code is filled by a later duplicate. An entry with a blank text
    // is dropped even if it has a code.
    const Case cases[] = {
        {"code cut to letters", {{" 张三 ", "Zhang San 1"}}, {}, {{"张三", "zhangsan"}}},
        {"code of 25 letters", {{"长", "abcdefghijklmnopqrstuvwxy"}}, {}, {{"长", "abcdefghijklmnopqrst"}}},
        {"a later code fills a codeless first entry in place",
         {{"我", ""}, {"你", "ni"}},
         {{"他", "ta"}, {"我", "zs"}},
         {{"我", "zs"}, {"你", "ni"}, {"他", "ta"}}},
        {"a first code stays", {{"我", "wo"}}, {{"我", "zs"}}, {{"我", "wo"}}},
        {"blanks skipped", {{"  ", "kb"}, {"好", ""}}, {}, {{"好", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomPhrases::mergeCustomPhraseEntries(c.primary, c.secondary), c.expected) << c.name;

    Entries primary, secondary;
    for (int i = 0; i < 20; ++i) primary.push_back({"甲" + std::to_string(i), ""});
    for (int i = 0; i < 20; ++i) secondary.push_back({"乙" + std::to_string(i), ""});
    // The repeated text gives its code to the first entry and takes no place of its own. The 20
    // primary entries therefore leave room for ten of the secondary ones, 乙0 to 乙9, within the
    // bound of 30.
    secondary.insert(secondary.begin(), {"甲0", "jia"});
    const Entries merged = CustomPhrases::mergeCustomPhraseEntries(primary, secondary);
    ASSERT_EQ(merged.size(), 30u);
    EXPECT_EQ(merged.front(), (CustomPhraseEntry{"甲0", "jia"}));
    EXPECT_EQ(merged.back().text, "乙9");
}

TEST_F(CustomPhrasesTest, TheEditorAddsAndEditsAndMovingToTheTopKeepsTheCode) {
    start({{"甲", "jia"}, {"乙", "yi"}}, std::nullopt, false);
    // The text is trimmed and the code cleaned as in a merge, "Bing 2" to "bing", and the new
    // phrase goes to the top.
    editWith(" 丙 ", "Bing 2", [&] { views.home()->keyboardActions.addPhrase(); });
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"丙", "bing"}, {"甲", "jia"}, {"乙", "yi"}}));
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已添加常用语"));
    EXPECT_THAT(state().customPhrases, ElementsAre("丙", "甲", "乙"));

    // The spaces show that the phrase to edit is found by its trimmed text. The edited entry then
    // moves to the top instead of keeping its second place.
    editWith("甲甲", "jj", [&] { views.home()->keyboardActions.editPhrase(QStringLiteral(" 甲 ")); });
    // The editor was opened with the stored entry, code included, so an edit starts from the old
    // code.
    EXPECT_EQ(views.newest<controller::CustomPhraseEditorRequest>().editing.value_or(CustomPhraseEntry()).code, "jia");
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"甲甲", "jj"}, {"丙", "bing"}, {"乙", "yi"}}));
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已更新常用语"));

    views.home()->keyboardActions.movePhraseToTop(QStringLiteral("乙"));
    // Waits for the text of the toast, not for a count, because the toasts of the two edits are
    // already in the list.
    waitFor([&] { return views.toasts().back().text == QStringLiteral("已置顶常用语"); }, "the move");
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"乙", "yi"}, {"甲甲", "jj"}, {"丙", "bing"}}));
    EXPECT_EQ(run(store->loadCustomPhraseEntries()), state().customPhraseEntries);
    EXPECT_TRUE(service.requestsTo(kPhrasesPath).empty()) << "signed out, no request";
}

TEST_F(CustomPhrasesTest, UndoWithinFiveSecondsRestoresPlaceAndCodeAndOnlyThen) {
    start({{"甲", "jia"}, {"乙", "yi"}, {"丙", ""}}, std::nullopt, false);
    deletePhrase("乙");
    EXPECT_THAT(state().customPhrases, ElementsAre("甲", "丙"));
    EXPECT_EQ(views.snackBar()->text, QStringLiteral("已删除常用语"));
    EXPECT_EQ(views.snackBar()->actionLabel, QStringLiteral("撤销"));
    // 4.9 s is just inside the five seconds for which the offer stands.
    advance(4900ms, 100ms);
    ASSERT_TRUE(views.pressSnackBarAction());
    waitFor([&] { return state().customPhrases.size() == 3; }, "the undo");
    // The phrase returns between its old neighbours, not at the top where a newly added one would
    // go, and the store is written as well.
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"甲", "jia"}, {"乙", "yi"}, {"丙", ""}}));
    EXPECT_EQ(run(store->loadCustomPhraseEntries()), state().customPhraseEntries);

    deletePhrase("乙");
    advance(5s, 100ms);
    EXPECT_FALSE(views.pressSnackBarAction()) << "the offer is gone after 5 s";

    // The list is now 甲 and 丙, as the second deletion of 乙 was not undone, so one phrase is left
    // after this deletion.
    views.home()->keyboardActions.deletePhrase(QStringLiteral("丙"));
    waitFor([&] { return state().customPhrases.size() == 1; }, "the deletion");
    editWith("丙", "", [&] { views.home()->keyboardActions.addPhrase(); });
    // The offer is still there and can be pressed, but its phrase is back in the list. Undo must
    // neither add it twice nor move it from the top.
    ASSERT_TRUE(views.pressSnackBarAction());
    settle();
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"丙", ""}, {"甲", "jia"}})) << "added again: undo does nothing";
}

TEST_F(CustomPhrasesTest, FirstSyncMergesWithoutTheLegacyDefaultsAndAPushFollowsASave) {
    // The two legacy defaults are on the account alone, and both disappear in the first sync. What
    // remains is the local list followed by the account's new phrase, so A comes before B.
    start({{"A", ""}}, Entries{{"好的", ""}, {"收到", ""}, {"B", ""}}, true);
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"A", ""}, {"B", ""}}));
    EXPECT_EQ(accountPhrases(), state().customPhraseEntries);
    const std::int64_t userId = state().account.session()->user.id;
    // The signature is the encoded list as last synced, stored per user id. After a successful
    // sync it equals the encoding of the current list.
    EXPECT_EQ(run(store->loadCustomPhraseSyncSignature(userId)), encodeCustomPhraseEntries(state().customPhraseEntries));
    EXPECT_TRUE(run(store->loadLegacyDefaultAccountPhraseCleanupCompleted(userId)));

    editWith("C", "cc", [&] { views.home()->keyboardActions.addPhrase(); });
    // The start-up sync made the first PUT, so the second one belongs to the saved phrase.
    waitFor([&] { return phraseRequests("PUT") == 2; }, "the push");
    settle();
    EXPECT_EQ(accountPhrases(), (Entries{{"C", "cc"}, {"A", ""}, {"B", ""}}));
    EXPECT_EQ(run(store->loadCustomPhraseSyncSignature(userId)), encodeCustomPhraseEntries(state().customPhraseEntries));
}

TEST_F(CustomPhrasesTest, LaterSyncsTakeTheAccountUnlessALocalEditWasNeverPushed) {
    start({{"A", "aa"}}, std::nullopt, true);
    ASSERT_EQ(accountPhrases(), (Entries{{"A", "aa"}}));

    // The order is changed and A has lost its code, so the next check can tell that the order
    // comes from the account and the code from the local entry.
    accountSavedElsewhere({{"B", ""}, {"A", ""}});
    finish(home->phrases().syncCustomPhrasesWithAccount());
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"B", ""}, {"A", "aa"}})) << "the account's list, local codes kept";

    // Set just before the edit, so that the push that follows the save is the request that gets
    // the failure.
    service.scriptReply(kPhrasesPath, {.status = 503});
    // Taken after the list was saved from elsewhere and synced, so just the push of the new phrase
    // can add to it.
    const int putsBefore = phraseRequests("PUT");
    editWith("C", "", [&] { views.home()->keyboardActions.addPhrase(); });
    waitFor([&] { return phraseRequests("PUT") == putsBefore + 1; }, "the failing push");
    settle();
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"C", ""}, {"B", ""}, {"A", "aa"}})) << "local data kept";
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("custom phrases push failed: "));

    // The account now has a list without C, whose push failed. Taking the account's list here
    // would lose that edit, so this sync goes the other way: X disappears and the account gets C,
    // B and A.
    accountSavedElsewhere({{"X", ""}});
    finish(home->phrases().syncCustomPhrasesWithAccount());
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"C", ""}, {"B", ""}, {"A", "aa"}}));
    EXPECT_EQ(accountPhrases(), state().customPhraseEntries) << "the unpushed local list replaced the account's";
}

TEST_F(CustomPhrasesTest, AFailedSyncKeepsLocalAndRequestsDuringASyncGiveOneMoreRun) {
    start({{"A", ""}}, std::nullopt, true);
    service.scriptReply(kPhrasesPath, {.status = 500});
    finish(home->phrases().syncCustomPhrasesWithAccount());
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"A", ""}}));
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("custom phrases sync failed: "));

    const int getsBefore = phraseRequests("GET");
    // Holds the first answer back for 300 ms, so that the two calls further down arrive while the
    // sync is still running.
    service.scriptReply(kPhrasesPath, {.headDelay = 300ms});
    base::detach(home->phrases().syncCustomPhrasesWithAccount());
    // The flag is already set when the detached call returns, before any answer has come, and this
    // is how a later call can tell that a sync is running.
    ASSERT_TRUE(state().syncingCustomPhrases);
    base::detach(home->phrases().syncCustomPhrasesWithAccount());
    base::detach(home->phrases().syncCustomPhrasesWithAccount());
    // Two calls during one sync collapse into a single rerun: one GET for the running sync and one
    // for the rerun make two, not three.
    waitFor([&] { return phraseRequests("GET") == getsBefore + 2 && !state().syncingCustomPhrases; }, "the rerun");
    // Longer than the scripted delay, to give a further run time to show up in the count.
    settle(400ms);
    EXPECT_EQ(phraseRequests("GET"), getsBefore + 2) << "exactly one more run";
    EXPECT_FALSE(state().customPhraseSyncQueued);
}

TEST_F(CustomPhrasesTest, ThePhraseHomeOpensOnTheVoiceTabsPhrasePageAndSyncs) {
    start({}, std::nullopt, true);
    struct Case {
        ui::AppTab current;
        std::optional<ui::AppTab> given;
        ui::AppTab expectedReturn;
    };
    // A given tab wins over the current one. Without one, opening from records returns to home,
    // while opening from mine returns to mine.
    for (const Case c : {Case{ui::AppTab::records, std::nullopt, ui::AppTab::home},
                         Case{ui::AppTab::mine, std::nullopt, ui::AppTab::mine},
                         Case{ui::AppTab::home, ui::AppTab::records, ui::AppTab::records}}) {
        views.home()->actions.selectTab(c.current);
        settle();
        // The counts are taken after the tab change has settled, so that requests it causes are
        // not credited to openPhraseHome.
        const int readsBefore = phraseRequests("GET");
        const int systemReadsBefore = host->count("getSystemPhrases");
        home->phrases().openPhraseHome(c.given);
        settle();
        EXPECT_EQ(state().tab, ui::AppTab::voice);
        EXPECT_EQ(state().phraseReturnTab, c.expectedReturn);
        EXPECT_EQ(state().keyboardPage, ui::KeyboardPage::phrases);
        EXPECT_EQ(state().padMode, ui::MobilePadMode::full);
        // The account's phrases and the system's text replacements are read again.
        waitFor([&] {
            // The sync has to be over before the next case starts, as a request made during a
            // running sync would just be queued for a rerun.
            return phraseRequests("GET") == readsBefore + 1 && host->count("getSystemPhrases") == systemReadsBefore + 1 &&
                   !state().syncingCustomPhrases;
        }, "the phrase sync and the system phrases' read");
    }
}

TEST_F(CustomPhrasesTest, TheInputMethodReadsASavedPhraseAndTerm) {
    start({}, std::nullopt, false);
    editWith("我的邮箱", "yx", [&] { views.home()->keyboardActions.addPhrase(); });
    views.answerWith(controller::DictionaryTermEditorAnswer{.term = {"奥凡", "品牌"}});
    views.home()->actions.addDictionaryTerm();
    // This wait looks at the state directly, because editWith and its toast belong to the phrase
    // editor.
    waitFor([&] { return !state().dictionaryTerms.empty(); }, "the term");
    // The store writes its file behind, on its own thread: the input method
    // reads once the file holds what the application's store holds.
    prefs::FilePreferenceStore fileView(preferencesRoot);
    // Compares the file with the application's own preferences key by key, so the wait ends when
    // the write has arrived, whatever its content.
    const auto inTheFile = [&](const char* key) {
        return fileView.value(kApplicationDomain, key) == preferences->value(kApplicationDomain, key);
    };
    waitFor([&] { return inTheFile("flutter.custom_phrases") && inTheFile("flutter.dictionary"); },
            "the writes in the file");

    // Reads in a separate process, as an input method would, so nothing held in this process can
    // make up for a value missing from the file. env sets the directory for that child alone.
    const auto readByInputMethod = [&](const char* key) {
        const orvane::testing::Finished read =
            orvane::testing::runProgram({"/usr/bin/env", "ORVANE_PREFERENCES_DIR=" + preferencesRoot.string(), ORVANE_PREFS_TOOL,
                                         "get", std::string(kApplicationDomain), key});
        EXPECT_EQ(read.exitCode, 0) << key;
        // Parsed twice: the tool prints the value as a JSON string, and the text inside that
        // string is itself JSON.
        return base::Json::parse(base::Json::parse(read.output).get<std::string>());
    };
    EXPECT_EQ(readByInputMethod("flutter.custom_phrases"),
              base::Json::parse(R"([{"text":"我的邮箱","code":"yx"}])"));
    EXPECT_EQ(readByInputMethod("flutter.dictionary"), base::Json::parse(R"([{"term":"奥凡","hint":"品牌"}])"));
}

}  // namespace
}  // namespace orvane::app::testing
