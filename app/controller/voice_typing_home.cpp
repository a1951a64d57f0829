// The controller's life: start-up, the per-turn rebuild, the lifecycle and dispose.
#include "app/controller/voice_typing_home.h"

#include "base/qt/detach.h"

#include <chrono>

namespace orvane::app::controller {
namespace {

// Binds `method` so that it reaches the controller alive at call time.
template <typename... Args, typename Method>
std::function<void(Args...)> boundTo(const std::shared_ptr<VoiceTypingHome*>& self, Method method) {
    return [weak = std::weak_ptr<VoiceTypingHome*>(self), method](Args... args) {
        if (const auto held = weak.lock(); held && *held != nullptr) method(**held, args...);
    };
}

using HomeOperation = std::function<QCoro::Task<>(VoiceTypingHome&)>;

// Arguments by value: the seam may be replaced while this waits.
QCoro::Task<> journalThenRun(std::function<QCoro::Task<>()> journal, std::weak_ptr<VoiceTypingHome*> weak,
                             HomeOperation operation) {
    if (journal) co_await journal();
    const auto held = weak.lock();
    if (held && *held != nullptr) co_await operation(**held);
}

}  // namespace

VoiceTypingHome::VoiceTypingHome(ControllerCollaborators collaborators)
    : context_(std::move(collaborators), lifetime_),
      account_(context_),
      setup_(context_),
      target_(context_),
      history_(context_),
      transport_(context_),
      codes_(context_, account_),
      signIn_(context_, account_, codes_, target_),
      profile_(context_, account_, signIn_, history_),
      startup_(context_, account_, setup_, transport_, history_),
      assembly_(context_, account_, signIn_, history_, target_),
      dictation_(context_, account_, signIn_, startup_, transport_, setup_, target_),
      dictionary_(context_),
      phrases_(context_),
      systemPhrases_(context_, phrases_),
      versions_(context_, startup_),
      promotion_(context_, startup_),
      self_(std::make_shared<VoiceTypingHome*>(this)) {
    context_.setRebuild([this] { rebuild(); });
    installPhraseOperations();
    installVersionAndPromotionOperations();
}

// The flows reach the phrase operations through their seams; each seam still
// journals the request, then the operation runs while this controller lives.
void VoiceTypingHome::installPhraseOperations() {
    const auto chained = [weak = std::weak_ptr<VoiceTypingHome*>(self_)](std::function<QCoro::Task<>()> journal,
                                                                          HomeOperation operation) {
        return [weak, journal = std::move(journal), operation = std::move(operation)]() {
            return journalThenRun(journal, weak, operation);
        };
    };
    ControllerSeams& seams = context_.seams;
    seams.syncCustomPhrasesWithAccount =
        chained(std::move(seams.syncCustomPhrasesWithAccount),
                [](VoiceTypingHome& home) { return home.phrases_.syncCustomPhrasesWithAccount(); });
    seams.refreshCustomPhrasesFromStore =
        chained(std::move(seams.refreshCustomPhrasesFromStore),
                [](VoiceTypingHome& home) { return home.phrases_.refreshCustomPhrasesFromStore(); });
    seams.refreshSystemPhrases = chained(std::move(seams.refreshSystemPhrases), [](VoiceTypingHome& home) {
        return home.systemPhrases_.refreshSystemPhrases();
    });
}

// The version checks and the promotion configuration behind their seams, in
// the same way: the seam journals the request, then the operation runs.
void VoiceTypingHome::installVersionAndPromotionOperations() {
    const std::weak_ptr<VoiceTypingHome*> weak(self_);
    const auto chainedCall = [weak](std::function<void()> journal, std::function<void(VoiceTypingHome&)> operation) {
        return [weak, journal = std::move(journal), operation = std::move(operation)]() {
            if (journal) journal();
            const auto held = weak.lock();
            if (held && *held != nullptr) operation(**held);
        };
    };
    ControllerSeams& seams = context_.seams;
    seams.configurePromotionSdk = chainedCall(std::move(seams.configurePromotionSdk), [](VoiceTypingHome& home) {
        base::detach([](PromotionHookup& promotion) -> QCoro::Task<> {
            co_await promotion.configurePromotionSdk();
        }(home.promotion_));
    });
    seams.startDesktopUpdateChecks = chainedCall(std::move(seams.startDesktopUpdateChecks),
                                                 [](VoiceTypingHome& home) { home.versions_.startDesktopUpdateChecks(); });
    seams.checkDesktopUpdateAfterResume =
        chainedCall(std::move(seams.checkDesktopUpdateAfterResume),
                    [](VoiceTypingHome& home) { home.versions_.checkDesktopUpdateAfterResume(); });
    seams.checkAppVersion = [weak, journal = std::move(seams.checkAppVersion)]() {
        return journalThenRun(journal, weak, [](VoiceTypingHome& home) {
            return home.versions_.checkAppVersion(VersionCheckKind::automatic);
        });
    };
    seams.promotionSlot = [weak]() -> std::optional<ui::PromotionSlot> {
        const auto held = weak.lock();
        if (!held || *held == nullptr) return std::nullopt;
        return (*held)->promotion_.promotionSlot();
    };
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
    target_.startListening();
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
    assembly_.dispose();
    s.recorder.reset();
    target_.stopListening();
    *self_ = nullptr;
    context_.unmount();
    // Woken re-reads find the controller unmounted and stop.
    account_.dispose();
}

HomeView VoiceTypingHome::homeView() const { return assembly_.homeView(); }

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

ui::AppUiActions VoiceTypingHome::appUiActions() {
    ui::AppUiActions actions;
    actions.selectTab = boundTo<ui::AppTab>(
        self_, [](VoiceTypingHome& home, ui::AppTab tab) { home.assembly_.handleTabSelectionFromUi(tab); });
    actions.refreshAppData = [weak = std::weak_ptr<VoiceTypingHome*>(self_)]() -> QCoro::Task<> {
        const auto held = weak.lock();
        if (held && *held != nullptr) co_await (*held)->profile_.refreshAppData();
    };
    actions.checkBackend =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.startup_.checkBackend(false)); });
    actions.refreshPinyinInputScheme = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosPinyinInputScheme()); });
    actions.refreshInputPreferences = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosInputPreferences()); });
    actions.openProfilePage =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.profile_.openProfilePage()); });
    actions.openAuthPage = boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.signIn_.openAuthPage()); });
    actions.logout = boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.signIn_.logout()); });
    actions.setDesktopInputMethodEnabled = boundTo<bool>(self_, [](VoiceTypingHome& home, bool enabled) {
        base::detach(home.assembly_.setDesktopInputMethodEnabled(enabled));
    });
    actions.setDesktopAppearanceMode = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& mode) {
        base::detach(home.assembly_.setDesktopAppearanceMode(mode.toStdString()));
    });
    actions.addDictionaryTerm = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.dictionary_.showDictionaryTermEditor(std::nullopt)); });
    actions.editDictionaryTerm = boundTo<const DictionaryTerm&>(self_, [](VoiceTypingHome& home, const DictionaryTerm& term) {
        base::detach(home.dictionary_.showDictionaryTermEditor(term));
    });
    actions.deleteDictionaryTerm = boundTo<const DictionaryTerm&>(
        self_, [](VoiceTypingHome& home, const DictionaryTerm& term) { base::detach(home.dictionary_.deleteDictionaryTerm(term)); });
    actions.checkAppVersion = boundTo<>(self_, [](VoiceTypingHome& home) {
        base::detach(home.versions_.checkAppVersion(VersionCheckKind::manual));
    });
    actions.refreshPromotionConfig =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.promotion_.refreshPromotionConfig()); });
    actions.refreshSystemPhrases = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.context_.seams.refreshSystemPhrases()); });
    actions.importAllSystemPhrases = [weak = std::weak_ptr<VoiceTypingHome*>(self_)]() -> QCoro::Task<> {
        const auto held = weak.lock();
        if (held && *held != nullptr) co_await (*held)->systemPhrases_.importAllSystemPhrases();
    };
    // The client of the moment of the call; its failure reaches the caller.
    actions.submitFeedback = [weak = std::weak_ptr<VoiceTypingHome*>(self_)](
                                 ui::FeedbackSubmission feedback) -> QCoro::Task<> {
        const auto held = weak.lock();
        if (!held || *held == nullptr) co_return;
        const DictationApiClient client = (*held)->context_.api();
        co_await client.submitFeedback(feedback.category.toStdString(), feedback.contact.toStdString(),
                                       feedback.content.toStdString());
    };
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
    actions.addPhrase =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.phrases_.showAddPhraseDialog()); });
    actions.editPhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.editCustomPhrase(phrase.toStdString()));
    });
    actions.deletePhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.deleteCustomPhrase(phrase.toStdString()));
    });
    actions.toggleSuggestedPhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.systemPhrases_.toggleSuggestedPhrase(phrase.toStdString()));
    });
    actions.movePhraseToTop = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.moveCustomPhraseToTop(phrase.toStdString()));
    });
    return actions;
}

}  // namespace orvane::app::controller
