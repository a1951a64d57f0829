// Page choice, the UI state snapshot, tab selection and the desktop settings.
#include "app/controller/views/view_assembly.h"

#include "app/ui/theme/theme_palette.h"
#include "base/qt/detach.h"
#include "base/qt/utf8_text.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace orvane::app::controller {
namespace {

// The hint index is clamped to 0 through 3 in targetInputHintText, with the bounds written as
// literals. A change in the number of examples must change that clamp too: a fifth entry would
// never be shown, and a shorter list would be read past its end.
constexpr std::array<std::string_view, 4> kHintExamples = {
    "那个，明天下午三点，不对，是后天下午三点，咱们开个会，我稍后把地址发给你。",
    "今天的重点是确认需求、排查风险，并把后续计划同步给团队。",
    "请帮我整理一下刚才的内容，提取重点和待办事项。",
    "我刚想到一个新想法，先记录下来，等会儿再整理成方案。",
};

// Counts the texts kept, not the records read.
constexpr std::size_t kRecentHistoryTexts = 30;

// Takes one text per record in the order given: the output text, or the raw text when the output
// is blank. Records with both blank are skipped without using up the limit, so with 40 records and
// 5 blank ones among the first 35, reading stops at the 35th with 30 texts. Equal texts are kept
// as they come.
QStringList recentHistoryTextsOf(const std::vector<DictationHistory>& history) {
    QStringList texts;
    for (const DictationHistory& record : history) {
        std::string_view text = base::trimWhitespace(record.outputText);
        if (text.empty()) text = base::trimWhitespace(record.rawText);
        if (text.empty()) continue;
        texts.push_back(base::qStringFromUtf8(text));
        if (static_cast<std::size_t>(texts.size()) == kRecentHistoryTexts) break;
    }
    return texts;
}

QStringList qTextsOf(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list.push_back(base::qStringFromUtf8(text));
    return list;
}

}  // namespace

HomeView ViewAssembly::homeView() const {
    const VoiceTypingHomeState& s = context_.state;
    HomeView view;
    // The order of the checks decides the page. Loaded state with neither consent flag set still
    // shows the splash, and a declined consent wins over an accepted one if both are set. The
    // macOS setup is looked at only once consent is settled.
    if (!s.loaded || (!s.privacyConsentAccepted && !s.privacyConsentDeclined))
        view.page = HomePage::splash;
    else if (s.privacyConsentDeclined)
        view.page = HomePage::consentDeclined;
    else if (s.setup.needsMacosVoiceSetup())
        view.page = HomePage::macosSetupGuide;
    else
        view.page = HomePage::shell;
    view.state = appUiState();
    return view;
}

// The state is taken by non-const reference although the method is const, because the snapshot
// hands out mutable pointers to the input controller and its focus node.
ui::AppUiState ViewAssembly::appUiState() const {
    VoiceTypingHomeState& s = context_.state;
    ui::AppUiState ui;
    ui.tab = s.tab;
    ui.keyboard = keyboardUiState();
    ui.settings = s.settings;
    ui.appVersion = base::qStringFromUtf8(s.appVersion.version);
    ui.appBuildNumber = base::qStringFromUtf8(s.appVersion.buildNumber);
    ui.microphoneOptions = s.macosAudioInputDevices;
    ui.microphonesLoading = s.loadingMacosAudioInputDevices;
    const SetupState& setup = s.setup;
    ui.pinyinInputScheme = base::qStringFromUtf8(setup.macosPinyinInputScheme());
    ui.inputPreferences = setup.macosInputPreferences();
    ui.voiceShortcutLabels = ui::voiceShortcutLabelsFrom(setup.macosVoiceShortcuts());
    ui.voiceShortcutsRegistered = setup.macosVoiceShortcutsRegistered();
    ui.dictionaryTerms = s.dictionaryTerms;
    ui.history = s.history;
    const AccountState& account = s.account;
    ui.session = account.session();
    // A session with an empty token still counts as signed in here.
    ui.usageQuota = account.usageQuota() ? *account.usageQuota()
                                         : UsageQuotaStatus::localDefault(account.session() ? SignInState::signedIn
                                                                                            : SignInState::signedOut);
    ui.monthlyUsage = context_.store.monthlyUsageFor(account.session());
    ui.profileNickname = base::qStringFromUtf8(account.profileNickname());
    // These two point into the live state while the text and list fields around them are converted
    // or assigned by value. The state must therefore outlive any snapshot still in use, and later
    // edits to the input show through the pointer.
    ui.inputController = &s.inputController;
    ui.inputFocusNode = &s.inputFocusNode;
    ui.inputHintText = targetInputHintText();
    ui.phraseCaptureActive = s.phraseCaptureActive;
    ui.returnTab = s.phraseReturnTab;
    ui.customPhraseEntries = s.customPhraseEntries;
    ui.systemPhrasesLoading = s.systemPhrasesLoading;
    ui.promotionSlot = context_.operations.promotionSlot();
    for (const auto& [role, prompt] : s.rolePromptOverrides)
        ui.rolePromptOverrides.insert(base::qStringFromUtf8(role), base::qStringFromUtf8(prompt));
    return ui;
}

ui::KeyboardUiState ViewAssembly::keyboardUiState() const {
    const VoiceTypingHomeState& s = context_.state;
    const ControllerOperations& operations = context_.operations;
    ui::KeyboardUiState keyboard;
    keyboard.padMode = s.padMode;
    keyboard.typingPadMode = s.typingPadMode;
    keyboard.keyboardHeight = s.keyboardHeight;
    keyboard.page = s.keyboardPage;
    keyboard.language = s.keyboardLanguage;
    keyboard.shiftEnabled = s.shiftEnabled;
    keyboard.composingText = base::qStringFromUtf8(s.pinyinBuffer);
    keyboard.englishComposingText = base::qStringFromUtf8(s.englishBuffer);
    keyboard.pinyinCandidates = operations.activePinyinCandidates();
    keyboard.predictionCandidates = qTextsOf(s.predictionCandidates);
    keyboard.englishCandidates = operations.activeEnglishCandidates();
    keyboard.t9PinyinInputs = operations.activeT9PinyinInputs();
    keyboard.t9PinyinInput = operations.activeT9PinyinInput();
    keyboard.temporaryEnglishFullKeyboard =
        ui::temporaryEnglishFullKeyboardFor(s.padMode, s.keyboardLanguage, s.typingPadMode);
    keyboard.recordingLevel = s.dictation.audioLevel();
    keyboard.isRecording = s.dictation.recording();
    keyboard.isProcessing = s.dictation.processing();
    keyboard.recordingSeconds = s.dictation.recordingSeconds();
    keyboard.voicePreviewText = voicePreviewText();
    keyboard.voiceStatusIsError = s.voicePromptIsError;
    // Without an active workflow the title keeps its default, while the active tool below is
    // passed on either way.
    if (const std::optional<ToolWorkflow> workflow = activeVoiceToolWorkflow(s))
        keyboard.activeToolTitle = base::qStringFromUtf8(workflow->title);
    keyboard.activeTool = s.activeVoiceTool;
    // The text is tested untrimmed, so a field holding only spaces counts as having text.
    keyboard.hasIdleInputText =
        !s.inputController.text().isEmpty() && !s.dictation.recording() && !s.dictation.processing();
    keyboard.phraseTexts = qTextsOf(s.customPhrases);
    keyboard.recentHistoryTexts = recentHistoryTextsOf(s.history);
    return keyboard;
}

// Picks the first text that applies: the prompt while recording, processing or showing an error,
// then the result, then the prompt again. When idle with prompt "A" and result "B" this gives "B";
// with a blank result it gives "A", or nothing in external target mode.
QString ViewAssembly::voicePreviewText() const {
    const VoiceTypingHomeState& s = context_.state;
    const std::string_view prompt = base::trimWhitespace(s.voicePrompt);
    if ((s.dictation.recording() || s.dictation.processing() || s.voicePromptIsError) && !prompt.empty())
        return base::qStringFromUtf8(prompt);
    const std::string_view result = base::trimWhitespace(s.voiceResultText);
    if (!result.empty()) return base::qStringFromUtf8(result);
    if (s.dictation.externalTargetMode() || prompt.empty()) return {};
    return base::qStringFromUtf8(prompt);
}

QString ViewAssembly::targetInputHintText() const {
    const VoiceTypingHomeState& s = context_.state;
    // A tool hint that is set but blank falls through to the examples.
    if (s.voiceToolHint) {
        const std::string_view hint = base::trimWhitespace(*s.voiceToolHint);
        if (!hint.empty()) return base::qStringFromUtf8(hint);
    }
    // The clamp comes before the cast, since a negative index would turn into a huge unsigned one.
    // An index of -2 gives 0 and 7 gives 3.
    const auto index = static_cast<std::size_t>(std::clamp(s.hintExampleIndex, 0, 3));
    return QStringLiteral("示例：") + base::qStringFromUtf8(kHintExamples[index]);
}

// The session check lives here and not in selectTab, so code that calls selectTab directly
// switches to the voice tab without it.
void ViewAssembly::handleTabSelectionFromUi(ui::AppTab tab) {
    const VoiceTypingHomeState& s = context_.state;
    // Without a usable session the tap goes to the sign-in flow and the current tab is left as it
    // is.
    if (tab == ui::AppTab::voice && !s.account.hasUsableAuthSession(context_.now())) {
        base::detach(signIn_.redirectUnauthenticatedVoiceTap());
        return;
    }
    // Tapping the voice tab during a recording or its processing must not start a new session over
    // it.
    if (tab == ui::AppTab::voice && !s.dictation.recording() && !s.dictation.processing())
        target_.startFreshVoiceInputSession();
    selectTab(tab);
}

void ViewAssembly::selectTab(ui::AppTab tab) {
    VoiceTypingHomeState& s = context_.state;
    // Worked out before the update below, which overwrites the old tab.
    const bool leavingVoice = s.tab == ui::AppTab::voice && tab != ui::AppTab::voice;
    // Text left in the field is recorded only for plain dictation, not while a tool workflow is
    // active or the target is external.
    if (leavingVoice && !activeVoiceToolWorkflow(s) && !s.dictation.externalTargetMode()) {
        const std::string text(base::trimWhitespace(s.inputController.text().toStdString()));
        // Leaving the tab again with the same text adds no second record. The text is remembered
        // before the detached write starts, so a quick return and leave does not repeat it either.
        if (!text.empty() && text != s.lastRecordedVoiceInputText) {
            s.lastRecordedVoiceInputText = text;
            base::detach(history_.recordCompletedVoiceInputField(text));
        }
    }
    if (tab != ui::AppTab::voice) {
        s.inputFocusNode.unfocus();
        target_.clearTargetInputFocusMemory();
    }
    // The tab and the keyboard reset go into one update, so the voice tab is not published with
    // the previous pad, page or language.
    context_.update([tab](VoiceTypingHomeState& state) {
        state.tab = tab;
        if (tab != ui::AppTab::voice) return;
        state.padMode = ui::MobilePadMode::voice;
        state.keyboardPage = ui::KeyboardPage::letters;
        state.keyboardLanguage = ui::KeyboardLanguage::chinese;
        state.voicePromptIsError = false;
    });
    if (tab == ui::AppTab::voice) target_.requestTargetInputFocus();
    if (tab == ui::AppTab::home || tab == ui::AppTab::mine) account_.refreshAuthStatsSoon();
    if (tab == ui::AppTab::home || tab == ui::AppTab::records) {
        base::detach(history_.refreshHistoryFromStore());
        // The delayed read runs only if the controller is still mounted and the same tab is
        // selected. Going from home to records within 350 ms makes the home timer do nothing,
        // while the records timer does its own read.
        tabHistoryRefresh_ = context_.scheduler.scheduleOnce(std::chrono::milliseconds(350), [this, tab] {
            if (context_.mounted() && context_.state.tab == tab) base::detach(history_.refreshHistoryFromStore());
        });
    }
}

QCoro::Task<> ViewAssembly::setDesktopAppearanceMode(std::string mode) {
    // Any other value is stored as "system", so "blue" becomes "system" before both the theme and
    // the settings see it.
    if (mode != "system" && mode != "light" && mode != "dark") mode = "system";
    AppSettings settings = context_.state.settings;
    settings.desktopAppearanceMode = mode;
    // Applied before the save is awaited, so the theme does not wait for the store.
    context_.views.setThemeMode(ui::themeModeFromSetting(base::qStringFromUtf8(mode)));
    co_await saveAndAdoptSettings(std::move(settings));
}

QCoro::Task<> ViewAssembly::setDesktopInputMethodEnabled(bool enabled) {
    AppSettings settings = context_.state.settings;
    settings.desktopInputMethodEnabled = enabled;
    co_await saveAndAdoptSettings(std::move(settings));
}

// A failed save leaves the settings as they were.
QCoro::Task<> ViewAssembly::saveAndAdoptSettings(AppSettings settings) {
    // Taken before the suspension, because the controller may be unmounted while the save is
    // pending; the state is touched afterwards only if the watch still holds.
    const MountWatch watch = context_.watch();
    co_await context_.store.saveSettings(settings);
    if (watch) context_.update([&](VoiceTypingHomeState& s) { s.settings = std::move(settings); });
}

}  // namespace orvane::app::controller
