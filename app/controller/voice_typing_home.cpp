// The controller's life: start-up, the per-turn rebuild, the lifecycle and dispose.
#include "app/controller/voice_typing_home.h"

#include "base/qt/detach.h"

#include <chrono>

namespace orvane::app::controller {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Binds `method` so that it reaches the controller alive at call time.
template <typename... Args, typename Method>
std::function<void(Args...)> boundTo(const std::shared_ptr<VoiceTypingHome*>& self, Method method) {
    return [weak = std::weak_ptr<VoiceTypingHome*>(self), method](Args... args) {
        if (const auto held = weak.lock(); held && *held != nullptr) method(**held, args...);
    };
}

}  // namespace

VoiceTypingHome::VoiceTypingHome(ControllerCollaborators collaborators)
    : context_(std::move(collaborators), lifetime_),
      account_(context_),
      setup_(context_),
      signIn_(context_, account_),
      startup_(context_, account_, setup_),
      dictation_(context_, account_, signIn_, startup_, setup_),
      self_(std::make_shared<VoiceTypingHome*>(this)) {
    context_.setRebuild([this] { rebuild(); });
}

VoiceTypingHome::~VoiceTypingHome() { dispose(); }

void VoiceTypingHome::initState() {
    context_.views.setLifecycleListener(
        boundTo<LifecycleState>(self_, [](VoiceTypingHome& home, LifecycleState state) {
            home.didChangeAppLifecycleState(state);
        }));
    installHostHandlers();
    context_.state.cloudClipboardPollTimer = context_.scheduler.scheduleRepeating(std::chrono::seconds(3), [this] {
        base::detach(context_.seams.syncCurrentDeviceClipboard(false));
        base::detach(context_.seams.pullRemoteClipboard());
    });
    context_.markDirty();
    base::detach(startup_.loadState());
}

// The launch-intent handler and the shortcut channel's other rows answer
// null until the host-events part adds them.
void VoiceTypingHome::installHostHandlers() {
    const auto answerNull = [](channels::MethodCall, channels::MethodResponder responder) {
        responder.success(channels::Value());
    };
    context_.host.channel(HostChannel::launchIntent).setMethodCallHandler(answerNull);
    context_.host.channel(HostChannel::macosShortcuts)
        .setMethodCallHandler([weak = std::weak_ptr<VoiceTypingHome*>(self_)](channels::MethodCall call,
                                                                             channels::MethodResponder responder) {
            const auto held = weak.lock();
            if (!held || *held == nullptr) {
                responder.success(channels::Value());
                return;
            }
            base::detach(answerShortcutCall((*held)->dictation_, std::move(call), std::move(responder),
                                            (*held)->context_.watch()));
        });
}

// The reply goes only when the dictation's part has finished (a shortcut
// press: when the start has); an error it raises goes back as the reply.
QCoro::Task<> VoiceTypingHome::answerShortcutCall(Dictation& dictation, channels::MethodCall call,
                                                  channels::MethodResponder responder, MountWatch watch) {
    try {
        const std::optional<channels::Value> answer = co_await dictation.handleShortcutChannelCall(std::move(call));
        responder.success(answer.value_or(channels::Value()));
    } catch (const std::exception& error) {
        if (!watch) {
            responder.success(channels::Value());
            co_return;
        }
        responder.error("dictation_failed", std::string(error.what()));
    }
}

void VoiceTypingHome::didChangeAppLifecycleState(LifecycleState state) {
    if (state != LifecycleState::resumed || !context_.mounted()) return;
    startup_.didResume();
}

void VoiceTypingHome::dispose() {
    if (!context_.mounted()) return;
    VoiceTypingHomeState& s = context_.state;
    s.publicLexiconSyncTimer.cancel();
    context_.views.setLifecycleListener({});
    s.recordingTicker.cancel();
    dictation_.dispose();
    s.streamStandbyTimer.cancel();
    s.streamPrewarmer.reset();
    s.cloudClipboardPollTimer.cancel();
    s.desktopUpdateTimer.cancel();
    ++s.streamGeneration;
    s.amplitudeSubscription.reset();
    s.streamSession.reset();
    s.microphoneStreamSubscription.reset();
    s.streamAudioController.reset();
    context_.host.channel(HostChannel::launchIntent).setMethodCallHandler({});
    context_.host.channel(HostChannel::macosShortcuts).setMethodCallHandler({});
    s.overlayHideTimer.cancel();
    s.overlayNoticeTimer.cancel();
    s.startOverlayTimer.cancel();
    setup_.stopMacosSetupRefreshTimer();
    s.recorder.reset();
    *self_ = nullptr;
    context_.unmount();
}

HomeView VoiceTypingHome::homeView() const {
    const VoiceTypingHomeState& s = context_.state;
    HomeView view;
    if (!s.loaded || (!s.privacyConsentAccepted && !s.privacyConsentDeclined))
        view.page = HomePage::splash;
    else if (s.privacyConsentDeclined)
        view.page = HomePage::consentDeclined;
    else if (s.needsMacosVoiceSetup)
        view.page = HomePage::macosSetupGuide;
    else
        view.page = HomePage::shell;
    ui::AppUiState& ui = view.state;
    ui.tab = s.tab;
    ui.settings = s.settings;
    ui.appVersion = qText(s.appVersion.version);
    ui.appBuildNumber = qText(s.appVersion.buildNumber);
    ui.microphoneOptions = s.macosAudioInputDevices;
    ui.microphonesLoading = s.loadingMacosAudioInputDevices;
    ui.pinyinInputScheme = qText(s.macosPinyinInputScheme);
    ui.inputPreferences = s.macosInputPreferences;
    ui.voiceShortcutLabels = ui::voiceShortcutLabelsFrom(s.macosVoiceShortcuts);
    ui.voiceShortcutsRegistered = s.macosVoiceShortcutsRegistered;
    ui.dictionaryTerms = s.dictionaryTerms;
    ui.history = s.history;
    ui.session = s.session;
    ui.usageQuota = s.usageQuota ? *s.usageQuota
                                 : UsageQuotaStatus::localDefault(s.hasAuthToken() ? SignInState::signedIn
                                                                                   : SignInState::signedOut);
    ui.profileNickname = qText(s.profileNickname);
    ui.phraseCaptureActive = s.phraseCaptureActive;
    ui.returnTab = s.phraseReturnTab;
    ui.customPhraseEntries = s.customPhraseEntries;
    ui.systemPhrasesLoading = s.systemPhrasesLoading;
    for (const auto& [role, prompt] : s.rolePromptOverrides) ui.rolePromptOverrides.insert(qText(role), qText(prompt));
    return view;
}

void VoiceTypingHome::rebuild() {
    HomeView view = homeView();
    view.actions = appUiActions();
    view.keyboardActions = keyboardActions();
    view.reviewConsent = boundTo<>(self_, [](VoiceTypingHome& home) {
        base::detach(home.startup_.showStartupPrivacyComplianceDialog());
    });
    view.dismissSetupGuide =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.setup_.dismissMacosVoiceSetupGuide(); });
    context_.views.showHome(view);
}

void VoiceTypingHome::selectTab(ui::AppTab tab) {
    if (tab == context_.state.tab) return;
    context_.update([tab](VoiceTypingHomeState& s) { s.tab = tab; });
    if (tab == ui::AppTab::home || tab == ui::AppTab::mine) account_.refreshAuthStatsSoon();
}

ui::AppUiActions VoiceTypingHome::appUiActions() {
    ui::AppUiActions actions;
    actions.selectTab = boundTo<ui::AppTab>(self_, [](VoiceTypingHome& home, ui::AppTab tab) { home.selectTab(tab); });
    actions.checkBackend =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.startup_.checkBackend(false)); });
    actions.refreshPinyinInputScheme = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosPinyinInputScheme()); });
    actions.refreshInputPreferences = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosInputPreferences()); });
    actions.openAuthPage = boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.signIn_.openAuthPage()); });
    actions.logout = boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.signIn_.logout()); });
    return actions;
}

ui::KeyboardActions VoiceTypingHome::keyboardActions() {
    ui::KeyboardActions actions;
    actions.startRecording = boundTo<>(self_, [](VoiceTypingHome& home) {
        base::detach(home.dictation_.start.startRecordingFromGesture(PermissionPrompt::ask));
    });
    actions.finishRecording = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.dictation_.stop.finishRecordingFromGesture()); });
    actions.cancelRecording = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.dictation_.stop.cancelRecordingFromGesture()); });
    return actions;
}

}  // namespace orvane::app::controller
