// The callbacks the view state hands to the pages: each reaches the
// controller, also from an older build, and none acts after destruction.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;

// Starts the controller up to the shell page and keeps the callbacks of that build. The tests then
// cause a rebuild or destroy the controller and call the kept copy, as a page that still holds an
// earlier state would.
class UiActionsTest : public ControllerScenario {
protected:
    // The base SetUp comes first because the steps after it use what it sets up. Consent, the
    // completed guide and the accessibility permission are all in place before startController, so
    // that the start can go through to the shell, which the wait asks for.
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        // views.home() is tested before its page is read, because there may be no home view yet
        // while the controller is still starting.
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
        settle();
        // Taken after settle, so that these are the callbacks of the build the start ended with.
        olderActions = views.home()->actions;
    }

    // Held by value. The copy therefore outlives the build it came from, and also the controller
    // in the test that destroys it.
    ui::AppUiActions olderActions;
};

// The record is made up here and put neither in the store nor in the state. The callbacks under
// test get it as an argument, so the rows that show, reuse or delete a record need no history.
DictationHistory reusedRecord() {
    DictationHistory record;
    record.id = "reused";
    record.outputText = "再用一次";
    return record;
}

// One callback of the table. prepare sets up the host, the service or the view answers, call
// invokes the callback on the kept build, and observed tells whether the effect is there. The
// members are plain function pointers, so the lambdas in the rows must not capture; what they need
// arrives as an argument.
struct ActionCase {
    const char* name;
    void (*call)(const ui::AppUiActions&);
    void (*prepare)(ControllerScenario&);
    // Polled until it gives true, and so also asked before the effect is there. It must cope with
    // an empty toast list or an absent entry, and it must not change anything itself.
    bool (*observed)(ControllerScenario&);
};

// Joins the started shell from UiActionsTest with one row. The row functions see the fixture as a
// ControllerScenario, so they cannot reach olderActions except through the argument of call.
class UiActionTableTest : public UiActionsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(UiActionTableTest, OlderBuildsCallbackReachesTheController) {
    // Comes before the resume and before the call, so that host values, phrases and view answers
    // are ready when the callback asks for them.
    GetParam().prepare(*this);
    // A rebuild in between: the callbacks of the earlier build still work.
    home->startup().didResume();
    settle();
    GetParam().call(olderActions);
    // A callback that reached nothing shows up as a wait that runs out, and the row's name says
    // which one it was.
    waitFor([&] { return GetParam().observed(*this); }, GetParam().name);
}

// One row per callback. A new callback needs a row of its own, because the list is written by
// hand. Some rows read s.state(), the controller's own state, and others views.home()->state, the
// copy given to the page; the second kind also shows that the change got through to a new build.
// Rows with an empty prepare rely on what SetUp leaves behind.
INSTANTIATE_TEST_SUITE_P(
    Bound, UiActionTableTest,
    ::testing::Values(
        ActionCase{"selectTab", [](const ui::AppUiActions& a) { a.selectTab(ui::AppTab::records); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.home()->state.tab == ui::AppTab::records; }},
        ActionCase{"checkBackend", [](const ui::AppUiActions& a) { a.checkBackend(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // The empty check has to stand first, since back() on an empty list is
                       // undefined. Just the start of the text is compared, as the part after the
                       // colon is not fixed here.
                       return !s.views.toasts().empty() &&
                              s.views.toasts().back().text.startsWith(QStringLiteral("后台已连接："));
                   }},
        ActionCase{"refreshPinyinInputScheme", [](const ui::AppUiActions& a) { a.refreshPinyinInputScheme(); },
                   [](ControllerScenario& s) { s.host->pinyinScheme = "double_pinyin_flypy"; },
                   [](ControllerScenario& s) {
                       // prepare changes the scheme on the host, not in the controller. The row is
                       // satisfied when that value has travelled from the host to the page's
                       // state.
                       return s.views.home()->state.pinyinInputScheme == QStringLiteral("double_pinyin_flypy");
                   }},
        ActionCase{"refreshInputPreferences", [](const ui::AppUiActions& a) { a.refreshInputPreferences(); },
                   [](ControllerScenario& s) { s.host->inputPreferences["chinesePunctuation"] = false; },
                   [](ControllerScenario& s) { return !s.views.home()->state.inputPreferences.chinesePunctuation; }},
        ActionCase{"openAuthPage", [](const ui::AppUiActions& a) { a.openAuthPage(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::authPage) == 1; }},
        ActionCase{"logout", [](const ui::AppUiActions& a) { a.logout(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::dangerConfirm) == 1; }},
        ActionCase{"refreshAppData", [](const ui::AppUiActions& a) { base::detach(a.refreshAppData()); },
                   [](ControllerScenario& s) { s.service.clearRequests(); },
                   [](ControllerScenario& s) {
                       // signed out here: the store reads, the phrases and the quota
                       return s.servicePaths().size() == 1 && s.servicePaths()[0].starts_with("/v1/account/usage-quota/");
                   }},
        ActionCase{"openProfilePage", [](const ui::AppUiActions& a) { a.openProfilePage(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // The fixture does not sign in, so this callback ends in the request to
                       // sign in first. The row proves that the call arrives, not that the profile
                       // page opens.
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("请先登录");
                   }},
        ActionCase{"setDesktopInputMethodEnabled", [](const ui::AppUiActions& a) { a.setDesktopInputMethodEnabled(false); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return !s.state().settings.desktopInputMethodEnabled; }},
        ActionCase{"setDesktopAppearanceMode",
                   [](const ui::AppUiActions& a) { a.setDesktopAppearanceMode(QStringLiteral("dark")); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().settings.desktopAppearanceMode == "dark"; }},
        ActionCase{"submitFeedback",
                   [](const ui::AppUiActions& a) {
                       // submitFeedback gives back a result that a page could wait for. The row
                       // detaches it and looks for the effect in the requests the service
                       // received.
                       base::detach(a.submitFeedback(
                           {QStringLiteral("建议"), QStringLiteral("user@example.com"), QStringLiteral("希望支持粤语")}));
                   },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       const auto sent = s.service.requestsTo(QStringLiteral("/v1/feedback"));
                       return sent.size() == 1 && sent[0].body.contains("希望支持粤语");
                   }},
        ActionCase{"checkAppVersion", [](const ui::AppUiActions& a) { a.checkAppVersion(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("当前已是最新版本");
                   }},
        ActionCase{"refreshPromotionConfig", [](const ui::AppUiActions& a) { a.refreshPromotionConfig(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // Needs both the toast and a count of two refreshes, so a toast without a
                       // second refresh does not end the wait.
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("推广配置已刷新") &&
                              s.promotion.refreshCount() == 2;
                   }},
        ActionCase{"refreshSystemPhrases", [](const ui::AppUiActions& a) { a.refreshSystemPhrases(); },
                   [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
                   [](ControllerScenario& s) { return s.state().systemPhrases.size() == 1; }},
        ActionCase{"importAllSystemPhrases", [](const ui::AppUiActions& a) { base::detach(a.importAllSystemPhrases()); },
                   [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
                   [](ControllerScenario& s) {
                       // Compares the whole list, so the import must yield this one entry, with
                       // its phrase and its code in the right fields, and nothing besides.
                       return s.state().customPhraseEntries == std::vector<CustomPhraseEntry>{{"我的邮箱", "yx"}};
                   }},
        ActionCase{"addDictionaryTerm", [](const ui::AppUiActions& a) { a.addDictionaryTerm(); },
                   [](ControllerScenario& s) {
                       // The editor is answered with a plain map that has just a term. The second
                       // field of the resulting entry is then expected to be empty, as the
                       // comparison with {"奥凡", ""} shows.
                       s.views.answerWith(ViewKind::dictionaryTermEditor, QVariantMap{{"term", QStringLiteral("奥凡")}});
                   },
                   [](ControllerScenario& s) { return s.state().dictionaryTerms == std::vector<DictionaryTerm>{{"奥凡", ""}}; }},
        ActionCase{"editDictionaryTerm", [](const ui::AppUiActions& a) { a.editDictionaryTerm({"张三", ""}); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::dictionaryTermEditor); },
                   [](ControllerScenario& s) {
                       // The editor is dismissed, so nothing changes in the dictionary and the
                       // proof lies in the request: the view shown last must be the editor, and
                       // its editing argument must hold the term that was passed in. The request
                       // can still be read after the view has been dismissed.
                       const auto& shown = s.views.presented();
                       return !shown.empty() && shown.back().kind == ViewKind::dictionaryTermEditor &&
                              shown.back().arguments.value("editing").toMap().value("term") == QStringLiteral("张三");
                   }},
        ActionCase{"openInputMethodSetup", [](const ui::AppUiActions& a) { a.openInputMethodSetup(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // Both parts are needed: the guide page is shown and the refresh timer
                       // runs. Checking the page alone would pass with the timer idle.
                       return s.views.home()->page == controller::HomePage::macosSetupGuide &&
                              s.state().macosSetupRefreshTimer.isActive();
                   }},
        ActionCase{"deleteDictionaryTerm", [](const ui::AppUiActions& a) { a.deleteDictionaryTerm({"张三", ""}); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // The row does not add the term first. The toast is the sole sign it looks
                       // for, so it shows that the call arrives and says nothing about the list.
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("已删除词条");
                   }},
        // History, hint, translation target, tools and roles.
        ActionCase{"showHistoryDetail", [](const ui::AppUiActions& a) { a.showHistoryDetail(reusedRecord()); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::historyDetailSheet); },
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::historyDetailSheet) == 1; }},
        ActionCase{"useHistoryItem", [](const ui::AppUiActions& a) { a.useHistoryItem(reusedRecord()); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().inputController.text() == QStringLiteral("再用一次"); }},
        ActionCase{"deleteHistoryItem", [](const ui::AppUiActions& a) { a.deleteHistoryItem(reusedRecord()); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // As with the dictionary term, the record was not stored before, and the
                       // toast is what the row goes by.
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("记录已删除");
                   }},
        ActionCase{"refreshVoiceInputHint", [](const ui::AppUiActions& a) { a.refreshVoiceInputHint(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().hintExampleIndex == 1; }},
        ActionCase{"showTranslationTargetSheet", [](const ui::AppUiActions& a) { a.showTranslationTargetSheet(); },
                   [](ControllerScenario& s) {
                       // Here the dialog's answer is the bare string, where the translation target
                       // tests use the typed answer. Both have to lead to the stored target.
                       s.views.answerWith(ViewKind::translationTargetDialog, QStringLiteral("zh"));
                   },
                   [](ControllerScenario& s) { return s.state().settings.translateTo == "zh"; }},
        ActionCase{"openTool", [](const ui::AppUiActions& a) { a.openTool(ToolAction::allTools); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().tab == ui::AppTab::tools; }},
        ActionCase{"showRoleDetail",
                   [](const ui::AppUiActions& a) { a.showRoleDetail(*roleToolSpecFor(ToolAction::roleEmail)); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::roleDetailSheet); },
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::roleDetailSheet) == 1; }},
        ActionCase{"saveRolePrompt",
                   [](const ui::AppUiActions& a) {
                       // The spec is dereferenced directly, which is fine for roleEmail because it
                       // is a role. The result of the save is detached, so a refusal would show up
                       // as an override that does not appear.
                       base::detach(a.saveRolePrompt(*roleToolSpecFor(ToolAction::roleEmail), QStringLiteral("新提示")));
                   },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       // count comes before at: the wait also asks before the save is done, and at
                       // would then throw for the key that is not there yet.
                       const auto& overrides = s.state().rolePromptOverrides;
                       return overrides.count("roleEmail") == 1 && overrides.at("roleEmail") == "新提示";
                   }},
        ActionCase{"resetRolePrompt",
                   [](const ui::AppUiActions& a) {
                       // No override is saved in this row beforehand. A reset with nothing to
                       // remove still has to report the default prompt as restored.
                       base::detach(a.resetRolePrompt(*roleToolSpecFor(ToolAction::roleEmail)));
                   },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() &&
                              s.views.toasts().back().text == QStringLiteral("已恢复默认提示词");
                   }},
        ActionCase{"selectDesktopRole",
                   [](const ui::AppUiActions& a) {
                       // Passes the pointer from the lookup as it is. A null pointer is a valid
                       // argument for this callback and means no role, so the row checks the
                       // prompt that names the role, 邮件助理已启用.
                       base::detach(a.selectDesktopRole(roleToolSpecFor(ToolAction::roleEmail)));
                   },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().voicePrompt == "邮件助理已启用"; }},
        // The input method, the microphones and the cloud clipboard.
        ActionCase{"toggleCloudClipboardSync", [](const ui::AppUiActions& a) { a.toggleCloudClipboardSync(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return !s.state().settings.cloudClipboardSync; }},
        ActionCase{"setPinyinInputScheme",
                   [](const ui::AppUiActions& a) { a.setPinyinInputScheme(QStringLiteral("double_pinyin_flypy")); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.host->pinyinScheme == "double_pinyin_flypy"; }},
        ActionCase{"setInputPreference",
                   [](const ui::AppUiActions& a) { a.setInputPreference(QStringLiteral("chinesePunctuation"), false); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return !s.views.home()->state.inputPreferences.chinesePunctuation; }},
        ActionCase{"showMicrophonePicker", [](const ui::AppUiActions& a) { a.showMicrophonePicker(); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::microphonePickerSheet); },
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::microphonePickerSheet) == 1; }},
        ActionCase{"loadCloudClipboardItems",
                   [](const ui::AppUiActions& a) { base::detach(a.loadCloudClipboardItems()); },
                   [](ControllerScenario& s) {
                       // Cloud items belong to an account and the fixture starts signed out, so
                       // the row signs in first and waits for that to finish.
                       s.finish(s.home->signIn().login("13800138000", "orvane-demo"));
                       // Drops the requests recorded up to the end of the login, so that one seen
                       // at this path was made after it.
                       s.service.clearRequests();
                   },
                   [](ControllerScenario& s) { return !s.service.requestsTo(QStringLiteral("/v1/clipboard/items")).empty(); }},
        ActionCase{"syncCurrentDeviceClipboard",
                   [](const ui::AppUiActions& a) { base::detach(a.syncCurrentDeviceClipboard()); },
                   [](ControllerScenario& s) { s.finish(s.home->signIn().login("13800138000", "orvane-demo")); },
                   [](ControllerScenario& s) { return s.host->count("refresh") >= 2; }},
        ActionCase{"deleteCloudClipboardItem",
                   [](const ui::AppUiActions& a) { base::detach(a.deleteCloudClipboardItem(QStringLiteral("5"))); },
                   [](ControllerScenario& s) { s.finish(s.home->signIn().login("13800138000", "orvane-demo")); },
                   [](ControllerScenario& s) { return !s.service.requestsTo(QStringLiteral("/v1/clipboard/items/5")).empty(); }},
        ActionCase{"chooseDesktopMicrophone", [](const ui::AppUiActions& a) { a.chooseDesktopMicrophone(); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::desktopMicrophoneDialog); },
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::desktopMicrophoneDialog) == 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The keyboard has a set of callbacks separate from the page's, with an openTool of its own. It
// needs its own test because the table above goes through AppUiActions.
TEST_F(UiActionsTest, TheKeyboardsOpenToolOfAnOlderBuildReachesTheController) {
    // A copy, not a reference: the resume below leads to a new build, and the point is to call
    // what the earlier build handed out.
    const ui::KeyboardActions older = views.home()->keyboardActions;
    home->startup().didResume();
    settle();
    older.openTool(ToolAction::history);
    waitFor([&] { return state().tab == ui::AppTab::records; }, "the records tab");
}

// The keyboard's own callbacks: each, taken from an older build, reaches the keyboard.
struct KeyboardActionCase {
    // Serves as the test name and as the text of the wait, so it has to be unique and without
    // spaces.
    const char* name;
    // Gets the current callbacks besides the scenario, so that a row can type or switch the pad
    // through the keyboard itself before the kept callback is called.
    void (*prepare)(const ui::KeyboardActions& current, ControllerScenario&);
    void (*call)(const ui::KeyboardActions&);
    bool (*observed)(ControllerScenario&);
};

// Uses the same started shell as the other table but ignores olderActions: the keyboard callbacks
// are copied in the test itself.
class KeyboardActionTableTest : public UiActionsTest, public ::testing::WithParamInterface<KeyboardActionCase> {};

// The kept callbacks are copied before prepare and called after the resume, so they are older than
// both the preparation and the new build. They still have to act on the keyboard as it is now: in
// the backspace row "ni" is typed after the copy was made, and the old callback must turn it into
// "n".
TEST_P(KeyboardActionTableTest, OlderBuildsKeyboardCallbackReachesTheKeyboard) {
    const ui::KeyboardActions older = views.home()->keyboardActions;
    // Done through the callbacks of the current build, so that a failing row points to the kept
    // callback and not to its setup.
    GetParam().prepare(views.home()->keyboardActions, *this);
    home->startup().didResume();
    settle();
    GetParam().call(older);
    waitFor([&] { return GetParam().observed(*this); }, GetParam().name);
}

// Sends one key at a time, as tapping does, so the buffer grows step by step. The characters go
// through QChar one by one, which suits plain letters and the digits of the nine-key pad but not
// Chinese text.
void typeLetters(const ui::KeyboardActions& keys, std::string_view letters) {
    for (const char letter : letters) keys.letterKey(QString(QChar(letter)));
}
// Sets the text together with a collapsed selection behind the last character. The caret position
// matters for the delete row: from the end, 你好 loses 好 and becomes 你.
void setInputText(ControllerScenario& s, const QString& text) {
    s.views.home()->state.inputController->setValue(text, ui::TextSelection::collapsed(int(text.size())));
}
// Reads the input model that the page holds, so text still being composed in pinyinBuffer is
// checked separately through s.state().
QString inputTextOf(ControllerScenario& s) { return s.views.home()->state.inputController->text(); }
// A named function for rows that need no setup, in place of an empty lambda in each of them. Its
// signature has to match the prepare member.
void noPreparation(const ui::KeyboardActions&, ControllerScenario&) {}

// Some rows check more than a value passed along. A height of 300.5 is stored as 301, so the
// keyboard keeps whole numbers. Asking for the numbers page changes the pad mode to number. The
// letter key given "N" puts a small "n" in the pinyin buffer. Space and enter are tried with
// nothing composed, so they put a plain space and a line break into the input.
INSTANTIATE_TEST_SUITE_P(
    Bound, KeyboardActionTableTest,
    ::testing::Values(
        KeyboardActionCase{"setPadMode", noPreparation,
                           [](const ui::KeyboardActions& k) { k.setPadMode(ui::MobilePadMode::nineGrid); },
                           [](ControllerScenario& s) { return s.state().padMode == ui::MobilePadMode::nineGrid; }},
        KeyboardActionCase{"setKeyboardHeight", noPreparation,
                           [](const ui::KeyboardActions& k) { k.setKeyboardHeight(300.5); },
                           [](ControllerScenario& s) { return s.state().keyboardHeight == 301; }},
        KeyboardActionCase{"setKeyboardPage", noPreparation,
                           [](const ui::KeyboardActions& k) { k.setKeyboardPage(ui::KeyboardPage::numbers); },
                           [](ControllerScenario& s) { return s.state().padMode == ui::MobilePadMode::number; }},
        KeyboardActionCase{"setKeyboardLanguage", noPreparation,
                           [](const ui::KeyboardActions& k) { k.setKeyboardLanguage(ui::KeyboardLanguage::english); },
                           [](ControllerScenario& s) { return s.state().keyboardLanguage == ui::KeyboardLanguage::english; }},
        KeyboardActionCase{"toggleShift", noPreparation, [](const ui::KeyboardActions& k) { k.toggleShift(); },
                           [](ControllerScenario& s) { return s.state().shiftEnabled; }},
        KeyboardActionCase{"letterKey", noPreparation,
                           [](const ui::KeyboardActions& k) { k.letterKey(QStringLiteral("N")); },
                           [](ControllerScenario& s) { return s.state().pinyinBuffer == "n"; }},
        KeyboardActionCase{"space", noPreparation, [](const ui::KeyboardActions& k) { k.space(); },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral(" "); }},
        KeyboardActionCase{"backspace", [](const ui::KeyboardActions& k, ControllerScenario&) { typeLetters(k, "ni"); },
                           [](const ui::KeyboardActions& k) { k.backspace(); },
                           [](ControllerScenario& s) { return s.state().pinyinBuffer == "n"; }},
        KeyboardActionCase{"enter", noPreparation, [](const ui::KeyboardActions& k) { k.enter(); },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("\n"); }},
        KeyboardActionCase{"token", noPreparation, [](const ui::KeyboardActions& k) { k.token(QStringLiteral("，")); },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("，"); }},
        KeyboardActionCase{"insertT9Separator",
                           [](const ui::KeyboardActions& k, ControllerScenario&) {
                               // The pad has to be switched first: on the nine-key pad the digits
                               // 6 and 4 are pinyin input, and the buffer keeps them as digits.
                               // The separator is then added behind them, giving 64'.
                               k.setPadMode(ui::MobilePadMode::nineGrid);
                               typeLetters(k, "64");
                           },
                           [](const ui::KeyboardActions& k) { k.insertT9Separator(); },
                           [](ControllerScenario& s) { return s.state().pinyinBuffer == "64'"; }},
        KeyboardActionCase{"selectT9PinyinInput",
                           [](const ui::KeyboardActions& k, ControllerScenario&) {
                               // On a nine-key pad 6 stands for m, n or o and 4 for g, h or i, so
                               // "64" can be read as "mi" or "ni". The call settles on "mi", and
                               // the state has to remember that choice.
                               k.setPadMode(ui::MobilePadMode::nineGrid);
                               typeLetters(k, "64");
                           },
                           [](const ui::KeyboardActions& k) { k.selectT9PinyinInput(QStringLiteral("mi")); },
                           [](ControllerScenario& s) { return s.state().selectedT9Pinyin == "mi"; }},
        KeyboardActionCase{"commitPinyinCandidate",
                           [](const ui::KeyboardActions& k, ControllerScenario&) {
                               // Chooses the full pad explicitly so that "ni" is typed as letters.
                               // After the commit the input must be exactly 泥, with no trace of
                               // the typed letters left in front of it.
                               k.setPadMode(ui::MobilePadMode::full);
                               typeLetters(k, "ni");
                           },
                           [](const ui::KeyboardActions& k) { k.commitPinyinCandidate(QStringLiteral("泥")); },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("泥"); }},
        KeyboardActionCase{"commitEnglishCandidate",
                           [](const ui::KeyboardActions& k, ControllerScenario&) {
                               // The language comes first, or the letters would be taken as
                               // pinyin. The candidate has to replace the typed "hel": the
                               // expected text is "hello ", not the word added behind the
                               // fragment.
                               k.setKeyboardLanguage(ui::KeyboardLanguage::english);
                               typeLetters(k, "hel");
                           },
                           [](const ui::KeyboardActions& k) {
                               // The second argument is what follows the word. The space passed
                               // here is the one at the end of the expected text.
                               k.commitEnglishCandidate(QStringLiteral("hello"), QStringLiteral(" "));
                           },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("hello "); }},
        KeyboardActionCase{"clearComposingOrInput",
                           [](const ui::KeyboardActions& k, ControllerScenario&) { typeLetters(k, "ni"); },
                           [](const ui::KeyboardActions& k) { k.clearComposingOrInput(); },
                           [](ControllerScenario& s) { return s.state().pinyinBuffer.empty(); }},
        KeyboardActionCase{"returnFromAuxiliaryKeyboard",
                           [](const ui::KeyboardActions& k, ControllerScenario&) {
                               // Two switches are needed: wubi is the pad to come back to and
                               // number is the auxiliary one. With the number pad alone, the row
                               // could not tell a remembered pad from a default one.
                               k.setPadMode(ui::MobilePadMode::wubi);
                               k.setPadMode(ui::MobilePadMode::number);
                           },
                           [](const ui::KeyboardActions& k) { k.returnFromAuxiliaryKeyboard(); },
                           [](ControllerScenario& s) { return s.state().padMode == ui::MobilePadMode::wubi; }},
        KeyboardActionCase{"deleteVoiceInputCharacter",
                           [](const ui::KeyboardActions&, ControllerScenario& s) { setInputText(s, QStringLiteral("你好")); },
                           [](const ui::KeyboardActions& k) { k.deleteVoiceInputCharacter(); },
                           [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("你"); }},
        KeyboardActionCase{"clearVoiceInputText",
                           [](const ui::KeyboardActions&, ControllerScenario& s) { setInputText(s, QStringLiteral("你好")); },
                           [](const ui::KeyboardActions& k) { k.clearVoiceInputText(); },
                           [](ControllerScenario& s) { return inputTextOf(s).isEmpty(); }},
        KeyboardActionCase{"closeKeyboardPanel",
                           [](const ui::KeyboardActions& k, ControllerScenario& s) {
                               // Moves away from home first, because the return to the home tab
                               // would otherwise be true before the call. The letters typed next
                               // leave something composed when the panel closes.
                               s.views.home()->actions.selectTab(ui::AppTab::tools);
                               typeLetters(k, "ni");
                           },
                           [](const ui::KeyboardActions& k) { k.closeKeyboardPanel(); },
                           [](ControllerScenario& s) {
                               // Closing must do both: go back to the home tab and turn the open
                               // "ni" into 你 in the input. Composed letters are thus committed as
                               // a candidate, neither dropped nor entered as they are.
                               return s.state().tab == ui::AppTab::home && inputTextOf(s) == QStringLiteral("你");
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

// A page can still hold callbacks when the controller is destroyed, for instance while closing.
// They must then do nothing, which requires that they notice the controller has gone before they
// use it.
TEST_F(UiActionsTest, CallbacksDoNothingOnceTheControllerIsGone) {
    // Destroys the controller while olderActions and the views stay alive, since both are held by
    // the fixture.
    home.reset();
    olderActions.openAuthPage();
    // Nothing can be read back from this call, as the state went with the controller. It passes by
    // not crashing.
    olderActions.selectTab(ui::AppTab::mine);
    settle();
    // settle has run before this, so a page opened by work put off until later would be counted
    // too.
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0);
}

// Changes of state ask for a rebuild, and the next frame carries it out once for all of them. A
// rebuild per change would raise the count by three here.
TEST_F(UiActionsTest, ManyUpdatesInOneTurnGiveOneRebuild) {
    // Read after SetUp has settled, so the rebuilds of the start are not part of the difference.
    const std::int64_t before = home->rebuildCount();
    // No settle and no frame in between: the three selections have to fall into the same turn, or
    // they could be built one by one.
    for (const ui::AppTab tab : {ui::AppTab::records, ui::AppTab::tools, ui::AppTab::mine})
        views.home()->actions.selectTab(tab);
    views.pumpFrame();
    EXPECT_EQ(home->rebuildCount(), before + 1);
    // The single build must show the last of the three tabs, so it is made from the state at the
    // time of the frame and not from the first request.
    EXPECT_EQ(views.home()->state.tab, ui::AppTab::mine);
}

}  // namespace
}  // namespace orvane::app::testing
