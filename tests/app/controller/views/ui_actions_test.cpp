// The callbacks the view state hands to the pages: each reaches the
// controller, also from an older build, and none acts after destruction.
#include "tests/app/controller/controller_scenario.h"
#include "tests/app/controller/dictation_scenario.h"

#include "app/ui/state/app_ui_actions_invoker.h"
#include "base/qt/detach.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

// Checks the callbacks that the controller places in its view state by calling them and watching
// what changes in the controller, the views, the fake host or the reference service. The fixture
// brings a controller to the shell and keeps a copy of that build's app callbacks. The table tests
// then prepare a row, resume the app so that a newer build exists, call through the earlier copy
// and wait for the row's effect. A further test ties the tables to the callback records by size,
// offset and name, so a new callback without a row fails. The last two tests cover calls after the
// controller's destruction and several updates within one turn.
class UiActionsTest : public ControllerScenario {
protected:
    // Consent, the completed guide and the accessibility grant are in place before
    // startController, so that the start finds them and can end on the shell page. Setting them
    // afterwards would leave the start to run without them.
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        // The predicate tests views.home() before it reads the page, so it can be polled while no
        // home has been built yet.
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
        waitForStartUpExchanges();
        settle();
        // This is a copy, not a reference: after a rebuild views.home() stands for the newer
        // build, while this member still holds the callbacks of this one. It is taken after the
        // start has settled, so the later resume is what separates the two builds.
        olderActions = views.home()->actions;
    }

    ui::AppUiActions olderActions;
};

// The record is made by hand and passed straight to the history callbacks, so those rows work from
// the argument. The useHistoryItem row expects its outputText to arrive in the input field.
DictationHistory reusedRecord() {
    DictationHistory record;
    record.id = "reused";
    record.outputText = "再用一次";
    return record;
}

// One row of the app table. The functions are plain pointers, so the lambdas in the table capture
// nothing and get all they need through their parameters. The test runs them in the order prepare,
// call, observed, although call is declared before prepare here.
struct ActionCase {
    const char* name;
    // It receives the callbacks and no scenario, so a row can't reach the current build by
    // mistake. Whatever the call needs, such as an answer for a dialog, has to be set up in
    // prepare.
    void (*call)(const ui::AppUiActions&);
    void (*prepare)(ControllerScenario&);
    // Polled by waitFor until it is true, so it must bear being run repeatedly and before the
    // effect has come: check for an empty list before back() and for a missing key before at().
    bool (*observed)(ControllerScenario&);
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name for a
// parameter instead of the bytes of the struct.
void PrintTo(const ActionCase& row, std::ostream* out) { *out << row.name; }

// The parameter interface is added to the plain fixture here rather than in UiActionsTest itself,
// so that the TEST_F cases below can use the same fixture without parameters.
class UiActionTableTest : public UiActionsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(UiActionTableTest, OlderBuildsCallbackReachesTheController) {
    // The preparation comes before the resume, so its effects must outlast a rebuild. A row that
    // signs in, for example, is still signed in when its callback runs.
    GetParam().prepare(*this);
    // A rebuild in between: the callbacks of the earlier build still work.
    home->startup().didResume();
    settle();
    // The rebuild's own exchanges end first: what the service sees next comes from the call.
    waitForAnswers("the rebuild's exchanges");
    // The copy from SetUp is used on purpose. Calling views.home()->actions here would test the
    // current build and say nothing about the earlier one.
    GetParam().call(olderActions);
    waitFor([&] { return GetParam().observed(*this); }, GetParam().name);
}

// Writes through the controller object that the view state exposes, with the caret collapsed at
// the end. For "你好" the caret stands at 2, so the row that deletes one character removes "好" and
// leaves "你". The cast is needed because QString sizes are wider than int on 64-bit platforms.
void setInputText(ControllerScenario& s, const QString& text) {
    s.views.home()->state.inputController->setValue(text, ui::TextSelection::collapsed(int(text.size())));
}
QString inputTextOf(ControllerScenario& s) { return s.views.home()->state.inputController->text(); }

// Phrases added through the editor as the user adds them; the last ends on top.
void addPhrases(const ui::KeyboardActions& k, ControllerScenario& s, const std::vector<CustomPhraseEntry>& entries) {
    for (const CustomPhraseEntry& entry : entries) {
        // The answer is queued before addPhrase opens the editor, and the next entry waits until
        // this one is done, so each editor meets its own answer.
        s.views.answerWith(controller::CustomPhraseEditorAnswer{.entry = entry});
        // The wait compares the number of toasts, not their text: every addition shows the same
        // words, so from the second phrase on a text check would already be satisfied by the toast
        // before.
        const std::size_t toastsBefore = s.views.toasts().size();
        k.addPhrase();
        s.waitFor([&] { return s.views.toasts().size() > toastsBefore; }, "the added phrase");
    }
}
// Leaves the list as 乙, 甲, since a new phrase goes to the top. The phrase rows below rely on this
// order: 甲 is at the bottom and can be seen to move up.
void addTwoPhrases(const ui::KeyboardActions& k, ControllerScenario& s) {
    addPhrases(k, s, {{"甲", "jia"}, {"乙", "yi"}});
}
using PhraseEntries = std::vector<CustomPhraseEntry>;

// The page's own call: it skips a callback the controller left empty.
void callAsThePage(const ui::AppUiActions& actions, void (ui::AppUiActionsInvoker::*callback)()) {
    // A default state is enough, because the callback under test comes from the actions alone. The
    // invoker is used because calling an empty std::function directly throws
    // std::bad_function_call, while the page's own path skips it.
    const ui::AppUiState page;
    ui::AppUiActionsInvoker invoker(page, actions);
    (invoker.*callback)();
}

// Text in the in-app field and a phrase: what a capture would save or clear.
void prepareCaptureMaterial(ControllerScenario& s) {
    // The phrase is added first, and its toast "已添加常用语" is the last one captureNeverOffered
    // expects to find. The text set afterwards differs from the phrase, so saving it would show up
    // as a second entry and clearing it as a changed field.
    addPhrases(s.views.home()->keyboardActions, s, {{"甲", ""}});
    setInputText(s, QStringLiteral("新常用语"));
}

// No flow of the controller opens a phrase capture, so the page never shows
// its controls and the callbacks stay empty: the page's call changes nothing.
bool captureNeverOffered(ControllerScenario& s) {
    // The condition describes the prepared state in full: capture inactive, both callbacks empty,
    // the home tab, the field's text, the single phrase and the last toast. It already holds
    // before the call, since the row asks for things to stay as they are.
    const ui::AppUiState& page = s.views.home()->state;
    return !page.phraseCaptureActive && !s.views.home()->actions.savePhraseCapture &&
           !s.views.home()->actions.cancelPhraseCapture && page.tab == ui::AppTab::home &&
           inputTextOf(s) == QStringLiteral("新常用语") &&
           s.state().customPhraseEntries == PhraseEntries{{"甲", ""}} && s.lastToastIs("已添加常用语");
}

// A row's name must be spelled exactly like the record's member, because it is compared with the
// member list and also becomes part of the test's name. The order of the rows is free, as the
// comparison sorts both sides. Callbacks that return a task are wrapped in base::detach, since a
// plain function pointer can't await them; their outcome is seen through the polled condition.
const ActionCase kAppUiActionCases[] = {
    ActionCase{"selectTab", [](const ui::AppUiActions& a) { a.selectTab(ui::AppTab::records); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) { return s.views.home()->state.tab == ui::AppTab::records; }},
    ActionCase{"checkBackend", [](const ui::AppUiActions& a) { a.checkBackend(); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   // The emptiness check comes first because back() on an empty list is undefined.
                   // The comparison covers the fixed beginning of the message and leaves open what
                   // follows the colon.
                   return !s.views.toasts().empty() &&
                          s.views.toasts().back().text.startsWith(QStringLiteral("后台已连接："));
               }},
    ActionCase{"refreshPinyinInputScheme", [](const ui::AppUiActions& a) { a.refreshPinyinInputScheme(); },
               [](ControllerScenario& s) { s.host->pinyinScheme = "double_pinyin_flypy"; },
               [](ControllerScenario& s) {
                   // The preparation changes the host's value and nothing in the controller, so
                   // the view state can show the new scheme only after the host has been read
                   // again.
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
                   // Signed out here: the store reads, the phrases and the quota, which the rebuild read once before.
                   const std::vector<std::string> paths = s.servicePaths();
                   // The preparation clears the request list, the resume then adds one quota
                   // request and the call a second, which makes 2. The exact count matters,
                   // because all_of is also true for an empty list, and a request to another path
                   // makes the condition false.
                   return paths.size() == 2 && std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
                              return path.starts_with("/v1/account/usage-quota/");
                          });
               }},
    ActionCase{"openProfilePage", [](const ui::AppUiActions& a) { a.openProfilePage(); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   // The row does not sign in, so what it observes is the signed-out answer: a
                   // toast asking the user to log in, in place of a profile page.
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
                   base::detach(a.submitFeedback(
                       {QStringLiteral("建议"), QStringLiteral("user@example.com"), QStringLiteral("希望支持粤语")}));
               },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   const auto sent = s.service.requestsTo(QStringLiteral("/v1/feedback"));
                   // The size check protects the index and demands a single submission. The text
                   // is searched for in the raw body, so it has to arrive as the characters
                   // themselves and not as escape sequences.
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
                   return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("推广配置已刷新") &&
                          s.promotion.refreshCount() == 2;
               }},
    ActionCase{"refreshSystemPhrases", [](const ui::AppUiActions& a) { a.refreshSystemPhrases(); },
               [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
               [](ControllerScenario& s) { return s.state().systemPhrases.size() == 1; }},
    ActionCase{"importAllSystemPhrases", [](const ui::AppUiActions& a) { base::detach(a.importAllSystemPhrases()); },
               [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
               [](ControllerScenario& s) {
                   // The whole entry is compared, so the import has to carry over the code "yx" as
                   // well as the text. The list holds nothing else, which shows that the phrase
                   // came in once.
                   return s.state().customPhraseEntries == std::vector<CustomPhraseEntry>{{"我的邮箱", "yx"}};
               }},
    ActionCase{"addDictionaryTerm", [](const ui::AppUiActions& a) { a.addDictionaryTerm(); },
               [](ControllerScenario& s) {
                   // The answer waits here for the editor that the call will open. Without it the
                   // editor would have no term to return and the dictionary would stay as it was.
                   s.views.answerWith(controller::DictionaryTermEditorAnswer{.term = {"奥凡", ""}});
               },
               [](ControllerScenario& s) { return s.state().dictionaryTerms == std::vector<DictionaryTerm>{{"奥凡", ""}}; }},
    ActionCase{"editDictionaryTerm", [](const ui::AppUiActions& a) { a.editDictionaryTerm({"张三", ""}); },
               [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::dictionaryTermEditor); },
               [](ControllerScenario& s) {
                   // The editor is dismissed, so nothing is saved and the request itself is
                   // examined. The kind is tested before newest reads the request, and the
                   // optional before its term, so polling before the editor opens gives false.
                   const auto& shown = s.views.presented();
                   if (shown.empty() || shown.back().kind != ViewKind::dictionaryTermEditor) return false;
                   const auto editor = s.views.newest<controller::DictionaryTermEditorRequest>();
                   return editor.editing && editor.editing->term == "张三";
               }},
    ActionCase{"openInputMethodSetup", [](const ui::AppUiActions& a) { a.openInputMethodSetup(); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   // SetUp ended on the shell, so the change of page comes from the call. The
                   // running refresh timer is asked for too: showing the guide without it would
                   // not count as opened.
                   return s.views.home()->page == controller::HomePage::macosSetupGuide &&
                          s.home->setupGuide().macosSetupRefreshTimer().isActive();
               }},
    ActionCase{"deleteDictionaryTerm", [](const ui::AppUiActions& a) { a.deleteDictionaryTerm({"张三", ""}); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   // The dictionary starts empty, as the addDictionaryTerm row shows, and this row
                   // adds nothing to it. The toast therefore appears also for a term that the
                   // dictionary doesn't hold.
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
                   return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("记录已删除");
               }},
    ActionCase{"refreshVoiceInputHint", [](const ui::AppUiActions& a) { a.refreshVoiceInputHint(); },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) { return s.state().hintExampleIndex == 1; }},
    ActionCase{"showTranslationTargetSheet", [](const ui::AppUiActions& a) { a.showTranslationTargetSheet(); },
               [](ControllerScenario& s) {
                   s.views.answerWith(controller::TranslationTargetDialogAnswer{.target = "zh"});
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
                   base::detach(a.saveRolePrompt(*roleToolSpecFor(ToolAction::roleEmail), QStringLiteral("新提示")));
               },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   const auto& overrides = s.state().rolePromptOverrides;
                   // The count is checked first because at() throws for a missing key, which would
                   // end the test with an exception while the save is still under way.
                   return overrides.count("roleEmail") == 1 && overrides.at("roleEmail") == "新提示";
               }},
    ActionCase{"resetRolePrompt",
               [](const ui::AppUiActions& a) {
                   base::detach(a.resetRolePrompt(*roleToolSpecFor(ToolAction::roleEmail)));
               },
               [](ControllerScenario&) {},
               [](ControllerScenario& s) {
                   // No prompt is saved beforehand, so the row shows that a reset reports success
                   // even when there is no override to remove.
                   return !s.views.toasts().empty() &&
                          s.views.toasts().back().text == QStringLiteral("已恢复默认提示词");
               }},
    ActionCase{"selectDesktopRole",
               [](const ui::AppUiActions& a) {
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
                   // The login is finished before the list is cleared, so requests made while
                   // signing in are not taken for the effect of the callback.
                   s.finish(s.home->signIn().login("13800138000", "orvane-demo"));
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
               [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::desktopMicrophoneDialog) == 1; }},
    // The phrase capture of the views.
    ActionCase{"savePhraseCapture",
               [](const ui::AppUiActions& a) { callAsThePage(a, &ui::AppUiActionsInvoker::savePhraseCapture); },
               prepareCaptureMaterial, captureNeverOffered},
    ActionCase{"cancelPhraseCapture",
               [](const ui::AppUiActions& a) { callAsThePage(a, &ui::AppUiActionsInvoker::cancelPhraseCapture); },
               prepareCaptureMaterial, captureNeverOffered},
};

// The generator turns the row's name into the last part of the test name, for example
// Bound/UiActionTableTest.OlderBuildsCallbackReachesTheController/selectTab. GoogleTest requires
// these names to be unique and made of letters, digits and underscores, which member names without
// symbols satisfy.
INSTANTIATE_TEST_SUITE_P(Bound, UiActionTableTest, ::testing::ValuesIn(kAppUiActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyboard's own callbacks: each, taken from an older build, reaches the keyboard.
struct KeyboardActionCase {
    const char* name;
    // Unlike in ActionCase, prepare stands before call here and also receives keyboard callbacks.
    // They are those of the current build, so a fault in the preparation is not mistaken for a
    // fault of the older copy.
    void (*prepare)(const ui::KeyboardActions& current, ControllerScenario&);
    void (*call)(const ui::KeyboardActions&);
    bool (*observed)(ControllerScenario&);
};

void PrintTo(const KeyboardActionCase& row, std::ostream* out) { *out << row.name; }

class KeyboardActionTableTest : public UiActionsTest, public ::testing::WithParamInterface<KeyboardActionCase> {};

TEST_P(KeyboardActionTableTest, OlderBuildsKeyboardCallbackReachesTheKeyboard) {
    // Copied before the preparation runs, so builds caused by the preparation and by the resume
    // both lie between the copy and its use.
    const ui::KeyboardActions older = views.home()->keyboardActions;
    GetParam().prepare(views.home()->keyboardActions, *this);
    // What the preparation left has to survive this resume. In the backspace row the letters "ni"
    // must still be in the buffer for the older callback to shorten it to "n".
    home->startup().didResume();
    settle();
    GetParam().call(older);
    waitFor([&] { return GetParam().observed(*this); }, GetParam().name);
}

// Sends one key press per character, as the keyboard would. The conversion goes through a single
// char, so it suits ASCII: letters for the full pad, and digits such as "64" for the nine-key
// grid.
void typeLetters(const ui::KeyboardActions& keys, std::string_view letters) {
    for (const char letter : letters) keys.letterKey(QString(QChar(letter)));
}
// The test calls prepare without a null check, so a row that needs no preparation still has to
// name a function.
void noPreparation(const ui::KeyboardActions&, ControllerScenario&) {}

// Signed in with the microphone allowed: what a dictation from the keyboard needs.
void prepareDictation(const ui::KeyboardActions&, ControllerScenario& s) {
    // The permission and the recorder's source are set before any recording starts, since that is
    // when they are needed. The signing in is finished here too, so the row's call meets a
    // signed-in controller.
    s.host->microphoneGranted = true;
    s.recorder->script.source = audio::PcmSource::sine(440, 0.3, 1200ms);
    s.finish(s.home->signIn().login("13800138000", "orvane-demo"));
}
void recordFromTheKeyboard(const ui::KeyboardActions& k, ControllerScenario& s) {
    prepareDictation(k, s);
    k.startRecording();
    // Both parts are awaited, so that the finish or cancel under test meets a dictation that
    // already has its stream session and not one that is still being set up.
    s.waitFor([&] { return s.state().dictation.recording() && s.state().dictation.streamSession(); }, "the recording");
    // Moves time on by 1300 ms, 100 ms more than the 1200 ms source lasts, so the end of the sound
    // lies behind when the row finishes or cancels.
    s.advance(1300ms, 100ms);
}

// The expected values show where the keyboard changes its input: a height of 300.5 is kept as 301,
// the letter "N" enters the pinyin buffer as "n", and choosing the numbers page ends as the number
// pad mode. Each row runs in a fresh fixture, so text or modes left by one row don't reach the
// next.
const KeyboardActionCase kKeyboardActionCases[] = {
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
                           // The nine-key grid must be chosen before the digits are typed, so that
                           // 6 and 4 count as pinyin keys. The separator is then added to the
                           // buffer as an apostrophe, giving "64'".
                           k.setPadMode(ui::MobilePadMode::nineGrid);
                           typeLetters(k, "64");
                       },
                       [](const ui::KeyboardActions& k) { k.insertT9Separator(); },
                       [](ControllerScenario& s) { return s.state().pinyinBuffer == "64'"; }},
    KeyboardActionCase{"selectT9PinyinInput",
                       [](const ui::KeyboardActions& k, ControllerScenario&) {
                           // On a nine-key pad 6 carries m, n and o and 4 carries g, h and i, so
                           // "64" can stand for "mi" as well as "ni". Choosing "mi" settles which
                           // reading is meant.
                           k.setPadMode(ui::MobilePadMode::nineGrid);
                           typeLetters(k, "64");
                       },
                       [](const ui::KeyboardActions& k) { k.selectT9PinyinInput(QStringLiteral("mi")); },
                       [](ControllerScenario& s) { return s.state().selectedT9Pinyin == "mi"; }},
    KeyboardActionCase{"commitPinyinCandidate",
                       [](const ui::KeyboardActions& k, ControllerScenario&) {
                           // The pad mode is set explicitly, so the letters compose pinyin
                           // whatever mode the start chose. The committed candidate takes the
                           // place of the composed "ni": the field holds "泥" and no letters.
                           k.setPadMode(ui::MobilePadMode::full);
                           typeLetters(k, "ni");
                       },
                       [](const ui::KeyboardActions& k) { k.commitPinyinCandidate(QStringLiteral("泥")); },
                       [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("泥"); }},
    KeyboardActionCase{"commitEnglishCandidate",
                       [](const ui::KeyboardActions& k, ControllerScenario&) {
                           // With English selected, "hel" is the beginning of a word. The commit
                           // replaces it and appends the given suffix, so the field reads "hello "
                           // with its space and not "helhello ".
                           k.setKeyboardLanguage(ui::KeyboardLanguage::english);
                           typeLetters(k, "hel");
                       },
                       [](const ui::KeyboardActions& k) {
                           k.commitEnglishCandidate(QStringLiteral("hello"), QStringLiteral(" "));
                       },
                       [](ControllerScenario& s) { return inputTextOf(s) == QStringLiteral("hello "); }},
    KeyboardActionCase{"clearComposingOrInput",
                       [](const ui::KeyboardActions& k, ControllerScenario&) { typeLetters(k, "ni"); },
                       [](const ui::KeyboardActions& k) { k.clearComposingOrInput(); },
                       [](ControllerScenario& s) { return s.state().pinyinBuffer.empty(); }},
    KeyboardActionCase{"returnFromAuxiliaryKeyboard",
                       [](const ui::KeyboardActions& k, ControllerScenario&) {
                           // The wubi pad is chosen before the number pad so that there is a
                           // definite pad to go back to: the return must restore the one in use
                           // before.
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
                           // Leaving the home tab first makes the return to it visible. The
                           // letters are still being composed when the panel closes, and the
                           // result shows that closing commits them as "你" instead of dropping
                           // them.
                           s.views.home()->actions.selectTab(ui::AppTab::tools);
                           typeLetters(k, "ni");
                       },
                       [](const ui::KeyboardActions& k) { k.closeKeyboardPanel(); },
                       [](ControllerScenario& s) {
                           return s.state().tab == ui::AppTab::home && inputTextOf(s) == QStringLiteral("你");
                       }},
    // Dictation from the keyboard's record key: the keyboard shows the
    // recording, then the result or the cancel.
    KeyboardActionCase{"startRecording", prepareDictation, [](const ui::KeyboardActions& k) { k.startRecording(); },
                       [](ControllerScenario& s) {
                           // The start has to show in three places: the state given to the page,
                           // the recorder itself and the overlay sent to the host.
                           return s.views.home()->state.keyboard.isRecording && s.recorder->isRecording() &&
                                  s.lastOverlay()["visible"] == true;
                       }},
    KeyboardActionCase{"finishRecording", recordFromTheKeyboard,
                       [](const ui::KeyboardActions& k) { k.finishRecording(); },
                       [](ControllerScenario& s) {
                           const ui::KeyboardUiState& keyboard = s.views.home()->state.keyboard;
                           // Both flags must be down: a recording that has ended may still be
                           // processing, and the keyboard should show neither. The overlay text
                           // then proves that the transcript arrived.
                           return !keyboard.isRecording && !keyboard.isProcessing && !s.recorder->isRecording() &&
                                  s.lastOverlay()["text"] == kTranscript;
                       }},
    KeyboardActionCase{"cancelRecording", recordFromTheKeyboard,
                       [](const ui::KeyboardActions& k) { k.cancelRecording(); },
                       [](ControllerScenario& s) {
                           const ui::KeyboardUiState& keyboard = s.views.home()->state.keyboard;
                           // A cancelled recording differs from a finished one by the preview's
                           // cancel message and by the hidden overlay. Checking the recorder as
                           // well shows that the capture stopped and not just its display.
                           return !keyboard.isRecording && !s.recorder->isRecording() &&
                                  keyboard.voicePreviewText == QStringLiteral("已取消录音") &&
                                  s.lastOverlay()["visible"] == false;
                       }},
    KeyboardActionCase{"openTool", noPreparation,
                       [](const ui::KeyboardActions& k) { k.openTool(ToolAction::history); },
                       [](ControllerScenario& s) {
                           // The tab is read from the controller and from the view state, because
                           // the second follows only with a rebuild.
                           return s.state().tab == ui::AppTab::records &&
                                  s.views.home()->state.tab == ui::AppTab::records;
                       }},
    // The phrase page.
    KeyboardActionCase{"addPhrase",
                       [](const ui::KeyboardActions&, ControllerScenario& s) {
                           // The answer has spaces around the text and a capital in the code. The
                           // entry expected below is {"丙", "bing"}, so the text is trimmed and the
                           // code put in lower case on the way in.
                           s.views.answerWith(controller::CustomPhraseEditorAnswer{.entry = {" 丙 ", "Bing"}});
                       },
                       [](const ui::KeyboardActions& k) { k.addPhrase(); },
                       [](ControllerScenario& s) {
                           return s.state().customPhraseEntries == PhraseEntries{{"丙", "bing"}} &&
                                  s.views.home()->state.keyboard.phraseTexts == QStringList{QStringLiteral("丙")} &&
                                  s.lastToastIs("已添加常用语");
                       }},
    KeyboardActionCase{"toggleSuggestedPhrase", addTwoPhrases,
                       [](const ui::KeyboardActions& k) { k.toggleSuggestedPhrase(QStringLiteral("好的")); },
                       [](ControllerScenario& s) {
                           // "好的" is not in the list yet, so the toggle adds it, on top and with
                           // an empty code. Its toast differs by one character from that of the
                           // editor's additions, so the toast left by the preparation can't
                           // satisfy the check.
                           const PhraseEntries expected{{"好的", ""}, {"乙", "yi"}, {"甲", "jia"}};
                           return s.state().customPhraseEntries == expected && s.lastToastIs("已添加到常用语");
                       }},
    KeyboardActionCase{"editPhrase",
                       [](const ui::KeyboardActions& k, ControllerScenario& s) {
                           addTwoPhrases(k, s);
                           // Queued after both phrases have been added, since their editors would
                           // otherwise meet this answer.
                           s.views.answerWith(controller::CustomPhraseEditorAnswer{.entry = {"甲甲", "jj"}});
                       },
                       [](const ui::KeyboardActions& k) { k.editPhrase(QStringLiteral("甲")); },
                       [](ControllerScenario& s) {
                           // the editor opened on the phrase and its code
                           const auto& shown = s.views.presented();
                           // The list is never empty here, as the preparation has already opened
                           // two editors. The request must carry the code "jia", which was looked
                           // up from the text alone, and value_or yields an empty code if no entry
                           // was passed. The edited phrase also moves up: 乙, 甲 becomes 甲甲, 乙.
                           return shown.back().kind == ViewKind::customPhraseEditor &&
                                  s.views.newest<controller::CustomPhraseEditorRequest>()
                                          .editing.value_or(CustomPhraseEntry())
                                          .code == "jia" &&
                                  s.state().customPhraseEntries == PhraseEntries{{"甲甲", "jj"}, {"乙", "yi"}} &&
                                  s.lastToastIs("已更新常用语");
                       }},
    KeyboardActionCase{"deletePhrase", addTwoPhrases,
                       [](const ui::KeyboardActions& k) { k.deletePhrase(QStringLiteral("乙")); },
                       [](ControllerScenario& s) {
                           // A deletion is reported by a snack bar and not by a toast, so that is
                           // where the message is looked for. The snack bar is tested before its
                           // text is read, because none is there before the deletion.
                           return s.state().customPhraseEntries == PhraseEntries{{"甲", "jia"}} &&
                                  s.views.snackBar() && s.views.snackBar()->text == QStringLiteral("已删除常用语");
                       }},
    KeyboardActionCase{"movePhraseToTop", addTwoPhrases,
                       [](const ui::KeyboardActions& k) { k.movePhraseToTop(QStringLiteral("甲")); },
                       [](ControllerScenario& s) {
                           // The preparation leaves 乙 above 甲, so the expected order can come
                           // about only through the move. Both codes have to stay with their
                           // phrases.
                           return s.state().customPhraseEntries == PhraseEntries{{"甲", "jia"}, {"乙", "yi"}} &&
                                  s.lastToastIs("已置顶常用语");
                       }},
};

INSTANTIATE_TEST_SUITE_P(Bound, KeyboardActionTableTest, ::testing::ValuesIn(kKeyboardActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every callback of a record in declaration order, with its place in the record.
struct CallbackMember {
    std::string name;
    // The distance in bytes from the start of the record, compared later with the place that the
    // list gives this member.
    std::ptrdiff_t offset;
    // Whether the callback had a target when the list was made; it does not follow later changes
    // of the record.
    bool bound;
};

// The member pointer lets one template take callbacks of any signature, and it keeps the address
// and the bound flag on the same field. The name is passed separately, so it must be written to
// match.
template <typename Record, typename Callback>
CallbackMember member(const Record& record, const char* name, const Callback Record::*callback) {
    // The offset is the difference of two addresses seen as char pointers. offsetof is no help
    // here, as it wants the member's name and not a pointer to it.
    const auto* start = reinterpret_cast<const char*>(&record);
    const auto* field = reinterpret_cast<const char*>(&(record.*callback));
    return {name, field - start, static_cast<bool>(record.*callback)};
}

// Lists the app callbacks in the order of their declaration, which expectWholeRecordInOrder
// checks. A new callback needs its entry here at the same place, a row in kAppUiActionCases and a
// higher count in the test below.
std::vector<CallbackMember> appUiCallbacks(const ui::AppUiActions& a) {
    using A = ui::AppUiActions;
    return {member(a, "selectTab", &A::selectTab),
            member(a, "refreshAppData", &A::refreshAppData),
            member(a, "openInputMethodSetup", &A::openInputMethodSetup),
            member(a, "checkBackend", &A::checkBackend),
            member(a, "checkAppVersion", &A::checkAppVersion),
            member(a, "refreshPromotionConfig", &A::refreshPromotionConfig),
            member(a, "showHistoryDetail", &A::showHistoryDetail),
            member(a, "useHistoryItem", &A::useHistoryItem),
            member(a, "deleteHistoryItem", &A::deleteHistoryItem),
            member(a, "refreshVoiceInputHint", &A::refreshVoiceInputHint),
            member(a, "showTranslationTargetSheet", &A::showTranslationTargetSheet),
            member(a, "toggleCloudClipboardSync", &A::toggleCloudClipboardSync),
            member(a, "refreshPinyinInputScheme", &A::refreshPinyinInputScheme),
            member(a, "setPinyinInputScheme", &A::setPinyinInputScheme),
            member(a, "refreshInputPreferences", &A::refreshInputPreferences),
            member(a, "setInputPreference", &A::setInputPreference),
            member(a, "showMicrophonePicker", &A::showMicrophonePicker),
            member(a, "openTool", &A::openTool),
            member(a, "showRoleDetail", &A::showRoleDetail),
            member(a, "saveRolePrompt", &A::saveRolePrompt),
            member(a, "resetRolePrompt", &A::resetRolePrompt),
            member(a, "selectDesktopRole", &A::selectDesktopRole),
            member(a, "openProfilePage", &A::openProfilePage),
            member(a, "openAuthPage", &A::openAuthPage),
            member(a, "savePhraseCapture", &A::savePhraseCapture),
            member(a, "cancelPhraseCapture", &A::cancelPhraseCapture),
            member(a, "refreshSystemPhrases", &A::refreshSystemPhrases),
            member(a, "importAllSystemPhrases", &A::importAllSystemPhrases),
            member(a, "addDictionaryTerm", &A::addDictionaryTerm),
            member(a, "editDictionaryTerm", &A::editDictionaryTerm),
            member(a, "deleteDictionaryTerm", &A::deleteDictionaryTerm),
            member(a, "logout", &A::logout),
            member(a, "loadCloudClipboardItems", &A::loadCloudClipboardItems),
            member(a, "syncCurrentDeviceClipboard", &A::syncCurrentDeviceClipboard),
            member(a, "deleteCloudClipboardItem", &A::deleteCloudClipboardItem),
            member(a, "setDesktopInputMethodEnabled", &A::setDesktopInputMethodEnabled),
            member(a, "setDesktopAppearanceMode", &A::setDesktopAppearanceMode),
            member(a, "chooseDesktopMicrophone", &A::chooseDesktopMicrophone),
            member(a, "submitFeedback", &A::submitFeedback)};
}

// The same list for the keyboard record. A new keyboard callback likewise needs an entry in
// declaration order, a row in kKeyboardActionCases and a higher count.
std::vector<CallbackMember> keyboardCallbacks(const ui::KeyboardActions& k) {
    using K = ui::KeyboardActions;
    return {member(k, "setPadMode", &K::setPadMode),
            member(k, "setKeyboardHeight", &K::setKeyboardHeight),
            member(k, "setKeyboardPage", &K::setKeyboardPage),
            member(k, "setKeyboardLanguage", &K::setKeyboardLanguage),
            member(k, "toggleShift", &K::toggleShift),
            member(k, "letterKey", &K::letterKey),
            member(k, "space", &K::space),
            member(k, "backspace", &K::backspace),
            member(k, "enter", &K::enter),
            member(k, "token", &K::token),
            member(k, "insertT9Separator", &K::insertT9Separator),
            member(k, "selectT9PinyinInput", &K::selectT9PinyinInput),
            member(k, "commitPinyinCandidate", &K::commitPinyinCandidate),
            member(k, "commitEnglishCandidate", &K::commitEnglishCandidate),
            member(k, "clearComposingOrInput", &K::clearComposingOrInput),
            member(k, "returnFromAuxiliaryKeyboard", &K::returnFromAuxiliaryKeyboard),
            member(k, "startRecording", &K::startRecording),
            member(k, "finishRecording", &K::finishRecording),
            member(k, "cancelRecording", &K::cancelRecording),
            member(k, "deleteVoiceInputCharacter", &K::deleteVoiceInputCharacter),
            member(k, "clearVoiceInputText", &K::clearVoiceInputText),
            member(k, "openTool", &K::openTool),
            member(k, "addPhrase", &K::addPhrase),
            member(k, "toggleSuggestedPhrase", &K::toggleSuggestedPhrase),
            member(k, "editPhrase", &K::editPhrase),
            member(k, "deletePhrase", &K::deletePhrase),
            member(k, "movePhraseToTop", &K::movePhraseToTop),
            member(k, "closeKeyboardPanel", &K::closeKeyboardPanel)};
}

// The lists name every member once, in order: the records hold only
// callbacks, all of one size, so the n-th member sits at n callback widths.
template <typename Record>
void expectWholeRecordInOrder(const std::vector<CallbackMember>& members) {
    // Takes std::function<void()> as the measure for every signature, which works as long as the
    // record holds nothing but callbacks of that size.
    constexpr auto width = static_cast<std::ptrdiff_t>(sizeof(std::function<void()>));
    // Finds a callback missing from the list, even at the end where no offset would shift. If a
    // callback takes 32 bytes, 39 of them make 1248; a fortieth makes the record 1280 bytes and
    // the sizes no longer agree.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(sizeof(Record)), width * std::ssize(members)) << "a callback without a row";
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i].offset, width * static_cast<std::ptrdiff_t>(i)) << members[i].name << " out of order";
}

// Takes the table by reference to an array, so its length is deduced and both kinds of row fit.
// Sorting removes the order, as the tables are grouped by subject and the records are not.
// Duplicates stay, so a row entered twice is noticed.
template <typename Case, std::size_t count>
std::vector<std::string> sortedRowNames(const Case (&rows)[count]) {
    std::vector<std::string> names;
    for (const Case& row : rows) names.emplace_back(row.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sortedNames(const std::vector<CallbackMember>& members) {
    std::vector<std::string> names;
    for (const CallbackMember& callback : members) names.push_back(callback.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(UiActionsTest, EveryCallbackIsBoundAndHasItsRowInTheTables) {
    // The resume makes the callbacks checked here those of a rebuild, so a callback bound in the
    // first build alone would be found.
    home->startup().didResume();
    settle();
    const std::vector<CallbackMember> app = appUiCallbacks(views.home()->actions);
    const std::vector<CallbackMember> keyboard = keyboardCallbacks(views.home()->keyboardActions);
    // The counts are written out by hand, so adding or removing a callback has to be confirmed
    // here as well. A wrong count ends the test before the detailed comparisons.
    ASSERT_EQ(app.size(), 39u);
    ASSERT_EQ(keyboard.size(), 28u);
    expectWholeRecordInOrder<ui::AppUiActions>(app);
    expectWholeRecordInOrder<ui::KeyboardActions>(keyboard);

    // The phrase capture is never offered, so its two callbacks stay empty.
    EXPECT_FALSE(views.home()->state.phraseCaptureActive);
    for (const CallbackMember& callback : app) {
        // The two capture callbacks are expected to be empty and the others bound, so binding a
        // capture callback fails here just as forgetting another one does.
        const bool capture = callback.name == "savePhraseCapture" || callback.name == "cancelPhraseCapture";
        EXPECT_EQ(callback.bound, !capture) << callback.name;
    }
    for (const CallbackMember& callback : keyboard) EXPECT_TRUE(callback.bound) << callback.name;

    // This closes the chain: the record's layout was compared with the list, and now the list with
    // the rows. A missing, misspelled or repeated row makes the sorted names differ.
    EXPECT_EQ(sortedRowNames(kAppUiActionCases), sortedNames(app));
    EXPECT_EQ(sortedRowNames(kKeyboardActionCases), sortedNames(keyboard));
}

TEST_F(UiActionsTest, CallbacksDoNothingOnceTheControllerIsGone) {
    // Destroys the controller while the fixture still holds copies of its callbacks. The two calls
    // that follow must therefore not reach into the destroyed object.
    home.reset();
    olderActions.openAuthPage();
    olderActions.selectTab(ui::AppTab::mine);
    // Lets work that the calls may have queued run first; counting at once would miss a page that
    // is presented later.
    settle();
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0);
}

TEST_F(UiActionsTest, ManyUpdatesInOneTurnGiveOneRebuild) {
    // SetUp has settled, so the difference measured from here belongs to the three tab changes.
    const std::int64_t before = home->rebuildCount();
    // The three changes follow each other without a frame between them, so they must gather into
    // one pending rebuild. The last, mine, is the one the view state has to show.
    for (const ui::AppTab tab : {ui::AppTab::records, ui::AppTab::tools, ui::AppTab::mine})
        views.home()->actions.selectTab(tab);
    views.pumpFrame();
    // Exactly one more: an unchanged count would mean that the update was lost, and three more
    // that every change built the view anew.
    EXPECT_EQ(home->rebuildCount(), before + 1);
    EXPECT_EQ(views.home()->state.tab, ui::AppTab::mine);
}

}  // namespace
}  // namespace orvane::app::testing
