// The controller's life: start-up, the per-turn rebuild, the lifecycle and dispose.
#include "app/controller/voice_typing_home.h"

#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "base/qt/detach.h"

#include <chrono>
#include <type_traits>

namespace orvane::app::controller {
namespace {

// Binds `method` so that it reaches the controller alive at call time.
template <typename... Args, typename Method>
std::function<void(Args...)> boundTo(const std::shared_ptr<VoiceTypingHome*>& self, Method method) {
    // Two separate checks are needed because the controller can go in two steps. After dispose()
    // the shared cell still exists but holds null, so the lock succeeds and the second test stops
    // the call. After destruction the cell itself is gone and the lock fails. The capture is weak
    // so that a callback kept by a view doesn't keep the cell alive.
    return [weak = std::weak_ptr<VoiceTypingHome*>(self), method](Args... args) {
        if (const auto held = weak.lock(); held && *held != nullptr) method(**held, args...);
    };
}

// The call of an awaited binding. Its arguments are copies in this frame:
// the caller's may not outlive the wait. The controller is held for the
// whole call.
template <typename Result, typename Method, typename... Args>
QCoro::Task<Result> awaitOnLiveHome(std::weak_ptr<VoiceTypingHome*> weak, Method method, Args... args) {
    // What held keeps alive is the cell that stores the controller's address, not the controller
    // object. The test is made once, before the method starts. A method that suspends and then
    // uses the controller again needs its own check after the wait.
    const auto held = weak.lock();
    if (!held || *held == nullptr) {
        // The two forms are needed because a void task can't return a value. With a value type the
        // caller gets the default one: a bool call answers false and a list call answers an empty
        // vector, the same as a real answer of that value.
        if constexpr (std::is_void_v<Result>)
            co_return;
        else
            co_return Result{};
    }
    // One line serves both kinds of task, since co_return accepts a void expression. An exception
    // from the method passes through here to whoever awaits the binding.
    co_return co_await method(**held, args...);
}

// Binds an awaited `method`: it reaches the controller alive at call time,
// and answers an empty result when the controller has gone.
template <typename Result, typename... Args, typename Method>
std::function<QCoro::Task<Result>(Args...)> awaitedBoundTo(const std::shared_ptr<VoiceTypingHome*>& self,
                                                          Method method) {
    return [weak = std::weak_ptr<VoiceTypingHome*>(self), method](Args... args) {
        // Only Result is named, so the argument types are deduced again and lose their references.
        // A binding declared with const RoleToolSpec& therefore hands a RoleToolSpec copy to the
        // coroutine frame. A pointer argument is copied as a pointer, not the object behind it.
        return awaitOnLiveHome<Result>(weak, method, args...);
    };
}

// Keeps the order and the number of entries, so a position in the shown list is the same position
// in the engine's list. The std::string bytes are read as UTF-8.
QStringList shownTexts(const std::vector<std::string>& list) {
    QStringList shown;
    shown.reserve(qsizetype(list.size()));
    for (const std::string& text : list) shown.push_back(QString::fromStdString(text));
    return shown;
}

}  // namespace

// Members are initialised in the order the class declares them, so each part must be declared
// after the parts it is given. The keyboardEngines pointer is read twice before the collaborators
// are moved into context_; reading it later would use a moved-from object. Without supplied
// engines the controller builds and owns a set, and keyboardEngines_ refers to whichever set is in
// use. At the time context_ is built, the parts and lifetime_ don't exist yet, so its constructor
// may keep the references it gets but not use what is behind them.
VoiceTypingHome::VoiceTypingHome(ControllerCollaborators collaborators)
    : ownKeyboardEngines_(collaborators.keyboardEngines
                              ? nullptr
                              : std::make_unique<KeyboardEngines>(builtInKeyboardEngines(nullptr))),
      keyboardEngines_(ownKeyboardEngines_ ? *ownKeyboardEngines_ : *collaborators.keyboardEngines),
      context_(std::move(collaborators), *this, lifetime_),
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
      rolePrompts_(context_),
      historyActions_(context_, assembly_),
      tools_(context_, {target_, assembly_, dictionary_, phrases_, historyActions_, rolePrompts_}),
      candidates_(context_.state, keyboardEngines_),
      keyboardHistory_(context_),
      keyboard_(context_, target_, assembly_, candidates_, keyboardHistory_),
      inputMethod_(context_, setup_),
      permissions_(context_, setup_),
      microphoneChoice_(context_, dictation_, startup_, permissions_),
      cloudClipboard_(context_, account_, signIn_),
      phoneHooks_(context_, dictation_, target_),
      guideEntry_(context_, setup_),
      shortcutCapture_(context_, setup_),
      launchActions_(context_, {guideEntry_, dictation_.stop, phrases_, signIn_}),
      hostEvents_(context_, {dictation_, shortcutCapture_, launchActions_, startup_, assembly_}),
      versions_(context_, startup_),
      promotion_(context_, startup_),
      self_(std::make_shared<VoiceTypingHome*>(this)) {
    // Set in the body, once every member exists, because a rebuild reads several parts and binds
    // callbacks through self_.
    context_.setRebuild([this] { rebuild(); });
}

// The operations the parts ask of one another, each answered by its part.
QCoro::Task<> VoiceTypingHome::syncCustomPhrasesWithAccount() { return phrases_.syncCustomPhrasesWithAccount(); }
// The one-line forwards from here on are plain functions, not coroutines. They pass on the part's
// own task, so its result or exception reaches the awaiting part unchanged.
QCoro::Task<> VoiceTypingHome::refreshCustomPhrasesFromStore() { return phrases_.refreshCustomPhrasesFromStore(); }
QCoro::Task<> VoiceTypingHome::refreshSystemPhrases() { return systemPhrases_.refreshSystemPhrases(); }

// The engine set may come without a prediction lexicon. The task then finishes at once with
// nothing to wait for, so callers needn't test for one.
QCoro::Task<> VoiceTypingHome::prewarmPredictionLexicon() {
    if (PinyinPredictionLexicon* lexicon = keyboardEngines_.predictions) co_await lexicon->prewarm();
}
// The four reading functions from here on convert the engine's UTF-8 strings into new Qt strings
// on each call. A caller holds a snapshot that doesn't follow later typing.
QStringList VoiceTypingHome::activePinyinCandidates() const { return shownTexts(candidates_.activePinyinCandidates()); }
QStringList VoiceTypingHome::activeEnglishCandidates() const { return shownTexts(candidates_.activeEnglishCandidates()); }
QStringList VoiceTypingHome::activeT9PinyinInputs() const { return shownTexts(candidates_.activeT9PinyinInputs()); }
QString VoiceTypingHome::activeT9PinyinInput() const {
    return QString::fromStdString(candidates_.activeT9PinyinInput());
}

QCoro::Task<> VoiceTypingHome::ensureMacosInputMethodReady() { return inputMethod_.ensureMacosInputMethodReady(); }
QCoro::Task<> VoiceTypingHome::openInputMethodSettings() { return inputMethod_.openInputMethodSettings(); }
QCoro::Task<> VoiceTypingHome::refreshMacosAudioInputDevices() {
    return microphoneChoice_.refreshMacosAudioInputDevices();
}
QCoro::Task<> VoiceTypingHome::openMacosMicrophoneSettings() { return permissions_.openMacosMicrophoneSettings(); }
QCoro::Task<> VoiceTypingHome::openMacosAccessibilitySettings() { return permissions_.openMacosAccessibilitySettings(); }
QCoro::Task<> VoiceTypingHome::showMacosMicrophonePicker() { return microphoneChoice_.showMacosMicrophonePicker(); }

QCoro::Task<> VoiceTypingHome::syncCurrentDeviceClipboard() { return cloudClipboard_.syncCurrentDeviceClipboard(); }
QCoro::Task<> VoiceTypingHome::pullRemoteClipboard() { return cloudClipboard_.pullRemoteClipboardIntoCurrentDevice(); }

std::optional<ToolWorkflow> VoiceTypingHome::toolWorkflow(ToolAction action) const { return tools_.toolWorkflow(action); }
QCoro::Task<> VoiceTypingHome::handleToolAction(ToolAction action) { return tools_.handleToolAction(action); }

QCoro::Task<> VoiceTypingHome::openVoiceInputFromKeyboardExtension() {
    return phoneHooks_.openVoiceInputFromKeyboardExtension();
}
QCoro::Task<> VoiceTypingHome::openSpaceVoiceInputFromKeyboardExtension() {
    return phoneHooks_.openSpaceVoiceInputFromKeyboardExtension();
}
QCoro::Task<> VoiceTypingHome::openVoiceToolFromKeyboardExtension(ToolAction tool) {
    return phoneHooks_.openVoiceToolFromKeyboardExtension(tool);
}

void VoiceTypingHome::drainQueuedLaunchIntentAction() { launchActions_.drainQueuedLaunchIntentAction(); }
QCoro::Task<> VoiceTypingHome::consumeLaunchIntentAction() { return launchActions_.consumeLaunchIntentAction(); }

// The configuration after consent only logs its failure.
void VoiceTypingHome::configurePromotionSdk() {
    // The part comes in as a parameter rather than a capture. The lambda object is a temporary
    // that ends with this statement, and captures would end with it, while parameters are kept in
    // the coroutine frame across the wait.
    base::detach([](PromotionHookup& promotion) -> QCoro::Task<> {
        co_await promotion.configurePromotionSdk();
    }(promotion_));
}
void VoiceTypingHome::startDesktopUpdateChecks() { versions_.startDesktopUpdateChecks(); }
void VoiceTypingHome::checkDesktopUpdateAfterResume() { versions_.checkDesktopUpdateAfterResume(); }
// The automatic and the manual check run the same method and differ in the kind passed. The
// settings action in appUiActions() passes the manual kind as well.
QCoro::Task<> VoiceTypingHome::checkAppVersion() { return versions_.checkAppVersion(VersionCheckKind::automatic); }
QCoro::Task<> VoiceTypingHome::checkAppVersionManually() { return versions_.checkAppVersion(VersionCheckKind::manual); }
std::optional<ui::PromotionSlot> VoiceTypingHome::promotionSlot() const { return promotion_.promotionSlot(); }

// The body runs before any member is destroyed, so dispose() still finds each part usable. If
// dispose() was called earlier, this second call returns at its first test.
VoiceTypingHome::~VoiceTypingHome() { dispose(); }

// The lifecycle listener and host handlers are in place before the load starts, so an event that
// arrives while the load is waiting finds a receiver. markDirty() asks for a first view without
// waiting for the load to end.
void VoiceTypingHome::initState() {
    context_.views.setLifecycleListener(
        boundTo<LifecycleState>(self_, [](VoiceTypingHome& home, LifecycleState state) {
            home.didChangeAppLifecycleState(state);
        }));
    installHostHandlers();
    // The callback captures this directly, without the weak cell, so it depends on dispose()
    // cancelling the timer; the handle is kept in the state record for that purpose. Each tick
    // starts the upload and the download side by side and waits for neither, so a tick doesn't
    // tell whether the work of the one before has ended.
    context_.state.cloudClipboardPollTimer = context_.scheduler.scheduleRepeating(std::chrono::seconds(3), [this] {
        base::detach(syncCurrentDeviceClipboard());
        base::detach(pullRemoteClipboard());
    });
    // Paired with stopListening() in dispose().
    target_.startListening();
    context_.markDirty();
    base::detach(startup_.loadState());
}

// The two channels differ in when they answer. The launch-intent handler has its answer when the
// call returns and replies on the spot, while a shortcut call may have to wait and is answered
// from a coroutine.
void VoiceTypingHome::installHostHandlers() {
    context_.host.channel(HostChannel::launchIntent)
        .setMethodCallHandler([weak = std::weak_ptr<VoiceTypingHome*>(self_)](channels::MethodCall call,
                                                                             channels::MethodResponder responder) {
            const auto held = weak.lock();
            // A controller that has gone and a call the handler has no answer for both give
            // nullopt here. Both are then sent as a success with an empty value, so the host gets
            // a reply in either case.
            const std::optional<channels::Value> answer =
                held && *held != nullptr ? (*held)->hostEvents_.handleLaunchIntentMethodCall(call) : std::nullopt;
            responder.success(answer.value_or(channels::Value()));
        });
    context_.host.channel(HostChannel::macosShortcuts)
        .setMethodCallHandler([weak = std::weak_ptr<VoiceTypingHome*>(self_)](channels::MethodCall call,
                                                                             channels::MethodResponder responder) {
            const auto held = weak.lock();
            // Replying before the return matters: the coroutine that would otherwise answer is not
            // started on this path, and the host would be left without a reply.
            if (!held || *held == nullptr) {
                responder.success(channels::Value());
                return;
            }
            // The call and the responder are moved into the coroutine's parameters because this
            // handler's own end when it returns, which can be before the answer is ready. The
            // watch is taken now, while the controller is known to be alive, so that it can be
            // asked after the wait.
            base::detach(answerShortcutCall((*held)->hostEvents_, std::move(call), std::move(responder),
                                            (*held)->context_.watch()));
        });
}

// The reply goes only when the row has finished (a shortcut press: when the
// start has); an error it raises goes back as the reply.
QCoro::Task<> VoiceTypingHome::answerShortcutCall(HostEvents& events, channels::MethodCall call,
                                                  channels::MethodResponder responder, MountWatch watch) {
    // The function is static and after the wait uses just its own parameters: the responder and
    // the watch. It can therefore resume and reply even if the controller was disposed of in the
    // meantime.
    try {
        const std::optional<channels::Value> answer = co_await events.handleMacosShortcutMethodCall(std::move(call));
        responder.success(answer.value_or(channels::Value()));
    } catch (const std::exception& error) {
        // An error that surfaces after the controller has gone is answered as an empty success,
        // the same reply the handler gives when it finds no controller. With the controller still
        // mounted, the host receives the code host_event_failed and the error's text.
        if (!watch) {
            responder.success(channels::Value());
            co_return;
        }
        responder.error("host_event_failed", std::string(error.what()));
    }
}

void VoiceTypingHome::didChangeAppLifecycleState(LifecycleState state) {
    // Other lifecycle states, such as going to the background, are ignored here. The mounted test
    // covers an event delivered after dispose().
    if (state != LifecycleState::resumed || !context_.mounted()) return;
    startup_.didResume();
}

// The mounted test makes a second call do nothing, which the destructor relies on. The order is to
// cut the sources of new work first, namely timers, the lifecycle listener and host handlers, then
// stop the parts, then clear the shared cell and unmount. A new repeating timer or listener that
// captures this must be ended here too, or it would fire into a destroyed object.
void VoiceTypingHome::dispose() {
    if (!context_.mounted()) return;
    VoiceTypingHomeState& s = context_.state;
    s.publicLexiconSyncTimer.cancel();
    context_.views.setLifecycleListener({});
    // The dictation's own timers, level updates, standby and stream go first.
    dictation_.dispose();
    s.streamStandbyTimer.cancel();
    // This ends the 3-second callback from initState(), which holds a bare this.
    s.cloudClipboardPollTimer.cancel();
    s.desktopUpdateTimer.cancel();
    // Empty handlers replace the installed ones, so later host calls no longer reach the code of
    // this controller.
    context_.host.channel(HostChannel::launchIntent).setMethodCallHandler({});
    context_.host.channel(HostChannel::macosShortcuts).setMethodCallHandler({});
    setup_.stopMacosSetupRefreshTimer();
    assembly_.dispose();
    target_.stopListening();
    *self_ = nullptr;
    // By now the cell is null, so view callbacks already do nothing. Unmounting has to come before
    // account_.dispose(): the waits ended there check the mounted state when they resume, and in
    // the reverse order they would still find it true and carry on.
    context_.unmount();
    // Woken re-reads find the controller unmounted and stop.
    account_.dispose();
}

HomeView VoiceTypingHome::homeView() const { return assembly_.homeView(); }

// Takes the assembled view as a local copy and adds the callbacks to that copy, so they don't
// enter the assembly's own data. New callbacks are made on each rebuild, but they share one cell
// with the older ones, so a view that still holds an earlier set reaches the same controller.
void VoiceTypingHome::rebuild() {
    HomeView view = homeView();
    view.actions = appUiActions();
    view.keyboardActions = keyboardActions();
    view.reviewConsent = boundTo<>(self_, [](VoiceTypingHome& home) {
        base::detach(home.startup_.showStartupPrivacyComplianceDialog());
    });
    view.dismissSetupGuide =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.setup_.dismissMacosVoiceSetupGuide(); });
    // The guide is built just for its own page; on other pages the field keeps its default, and a
    // view must test the page before reading it.
    if (view.page == HomePage::macosSetupGuide) view.setupGuide = setupGuideView();
    context_.views.showHome(view);
}

// The keyboard's own operations; an empty candidate commits the reading.
void VoiceTypingHome::bindKeyboardOperations(ui::KeyboardActions& actions) {
    using ui::KeyboardLanguage;
    using ui::KeyboardPage;
    using ui::MobilePadMode;
    actions.setPadMode = boundTo<MobilePadMode>(
        self_, [](VoiceTypingHome& home, MobilePadMode mode) { home.keyboard_.setMobilePadMode(mode); });
    actions.setKeyboardHeight =
        boundTo<double>(self_, [](VoiceTypingHome& home, double points) { home.keyboard_.setKeyboardHeight(points); });
    actions.setKeyboardPage = boundTo<KeyboardPage>(
        self_, [](VoiceTypingHome& home, KeyboardPage page) { home.keyboard_.setKeyboardPage(page); });
    actions.setKeyboardLanguage = boundTo<KeyboardLanguage>(
        self_, [](VoiceTypingHome& home, KeyboardLanguage language) { home.keyboard_.setKeyboardLanguage(language); });
    actions.toggleShift = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.toggleShift(); });
    // The key stays a reference all the way, which works because the keyboard method runs to its
    // end before the callback returns. An operation that goes on after the return needs a copy.
    actions.letterKey = boundTo<const QString&>(
        self_, [](VoiceTypingHome& home, const QString& key) { home.keyboard_.handleLetterKey(key); });
    actions.space = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.handleKeyboardSpace(); });
    actions.backspace = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.handleKeyboardBackspace(); });
    actions.enter = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.handleKeyboardEnter(); });
    actions.token = boundTo<const QString&>(
        self_, [](VoiceTypingHome& home, const QString& text) { home.keyboard_.handleKeyboardToken(text); });
    actions.insertT9Separator = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.insertT9Separator(); });
    actions.selectT9PinyinInput = boundTo<const QString&>(
        self_, [](VoiceTypingHome& home, const QString& reading) { home.keyboard_.selectT9PinyinInput(reading); });
    actions.commitPinyinCandidate =
        boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& candidate) {
            // isEmpty() is true for a null QString as well as for "", so both become nullopt. Any
            // other text, for example "ni", is passed on as the chosen candidate.
            home.keyboard_.commitPinyinCandidate(candidate.isEmpty() ? std::nullopt
                                                                     : std::optional(candidate.toStdString()));
        });
    actions.commitEnglishCandidate = boundTo<const QString&, const QString&>(
        self_, [](VoiceTypingHome& home, const QString& word, const QString& trailing) {
            home.keyboard_.commitEnglishCandidate(word.toStdString(), trailing.toStdString());
        });
    actions.clearComposingOrInput =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.clearKeyboardComposingOrInput(); });
    actions.returnFromAuxiliaryKeyboard =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.returnFromAuxiliaryKeyboard(); });
    actions.deleteVoiceInputCharacter =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.deleteVoiceInputCharacter(); });
    actions.clearVoiceInputText = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.clearVoiceInputText(); });
    actions.closeKeyboardPanel = boundTo<>(self_, [](VoiceTypingHome& home) { home.keyboard_.closeKeyboardPanel(); });
}

// The fields are copied from the state at the time of the rebuild. A later change, such as a
// shortcut being captured, reaches the guide page with the next rebuild.
MacosSetupGuideView VoiceTypingHome::setupGuideView() {
    const VoiceTypingHomeState& s = context_.state;
    MacosSetupGuideView guide;
    guide.shortcuts = s.macosVoiceShortcuts;
    guide.shortcutsRegistered = s.macosVoiceShortcutsRegistered;
    guide.accessibilityGranted = s.macosAccessibilityGranted;
    guide.capturingShortcutId = s.editingMacosVoiceShortcutId;
    guide.captureLabel = s.macosShortcutCaptureLabel;
    // The page learns just whether a captured shortcut is waiting. The shortcut itself stays in
    // the state record, where it can still be confirmed or cancelled.
    guide.captureAwaitsConfirmation = s.capturedMacosVoiceShortcut.has_value();
    guide.openAccessibilitySettings = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.permissions_.openMacosAccessibilitySettings()); });
    guide.addShortcut =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.shortcutCapture_.addShortcut()); });
    guide.editShortcut = boundTo<const std::string&>(self_, [](VoiceTypingHome& home, const std::string& id) {
        base::detach(home.shortcutCapture_.editShortcut(id));
    });
    guide.deleteShortcut = boundTo<const std::string&>(self_, [](VoiceTypingHome& home, const std::string& id) {
        base::detach(home.shortcutCapture_.deleteShortcut(id));
    });
    guide.confirmCapture =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.shortcutCapture_.confirmCapture()); });
    guide.cancelCapture =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.shortcutCapture_.cancelCapture()); });
    guide.complete =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.guideEntry_.completeMacosVoiceSetupGuide()); });
    guide.dismiss = boundTo<>(self_, [](VoiceTypingHome& home) { home.setup_.dismissMacosVoiceSetupGuide(); });
    return guide;
}

// Two kinds of callback are made here. One made with boundTo returns nothing: it starts its task
// with detach, and the view sees neither its end nor its failure. One made with awaitedBoundTo
// gives the view a task, so the view can wait, read the result and handle an exception. Choose the
// second when the view must show progress or an error.
ui::AppUiActions VoiceTypingHome::appUiActions() {
    ui::AppUiActions actions;
    actions.openInputMethodSetup =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.guideEntry_.showMacosVoiceSetupGuide()); });
    actions.selectTab = boundTo<ui::AppTab>(
        self_, [](VoiceTypingHome& home, ui::AppTab tab) { home.assembly_.handleTabSelectionFromUi(tab); });
    actions.refreshAppData =
        awaitedBoundTo<void>(self_, [](VoiceTypingHome& home) { return home.profile_.refreshAppData(); });
    actions.checkBackend =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.startup_.checkBackend(false)); });
    actions.refreshPinyinInputScheme = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosPinyinInputScheme()); });
    actions.refreshInputPreferences = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.setup_.refreshMacosInputPreferences()); });
    actions.toggleCloudClipboardSync = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.cloudClipboard_.toggleCloudClipboardSync()); });
    actions.setPinyinInputScheme = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& scheme) {
        base::detach(home.inputMethod_.setMacosPinyinInputScheme(scheme.toStdString()));
    });
    actions.setInputPreference =
        boundTo<const QString&, bool>(self_, [](VoiceTypingHome& home, const QString& key, bool enabled) {
            base::detach(home.inputMethod_.setMacosInputPreference(key.toStdString(), enabled));
        });
    actions.showMicrophonePicker = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.microphoneChoice_.showMacosMicrophonePicker()); });
    actions.chooseDesktopMicrophone = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.microphoneChoice_.chooseDesktopMicrophone()); });
    // The clipboard section awaits these and shows their failures itself.
    actions.loadCloudClipboardItems = awaitedBoundTo<std::vector<CloudClipboardItem>>(
        self_, [](VoiceTypingHome& home) { return home.cloudClipboard_.loadCloudClipboardItems(); });
    actions.syncCurrentDeviceClipboard = awaitedBoundTo<void>(
        self_, [](VoiceTypingHome& home) { return home.cloudClipboard_.syncCurrentDeviceClipboard(); });
    // The id is declared as a plain QString, so the callback takes it by value, and a further copy
    // stays in the awaiting frame until the deletion has finished. The row that supplied it may
    // disappear meanwhile.
    actions.deleteCloudClipboardItem = awaitedBoundTo<void, QString>(self_, [](VoiceTypingHome& home, const QString& id) {
        return home.cloudClipboard_.deleteCloudClipboardItem(id.toStdString());
    });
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
    // Adding and editing share one editor. nullopt opens it with no existing term, and the next
    // action passes the term to change.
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
        self_, [](VoiceTypingHome& home) { base::detach(home.systemPhrases_.refreshSystemPhrases()); });
    // Awaited, unlike the refresh above, so the phrase page can tell when the import has ended.
    actions.importAllSystemPhrases = awaitedBoundTo<void>(
        self_, [](VoiceTypingHome& home) { return home.systemPhrases_.importAllSystemPhrases(); });
    actions.showHistoryDetail = boundTo<const DictationHistory&>(self_, [](VoiceTypingHome& home, const DictationHistory& record) {
        base::detach(home.historyActions_.showHistoryDetailSheet(record));
    });
    actions.useHistoryItem = boundTo<const DictationHistory&>(
        self_, [](VoiceTypingHome& home, const DictationHistory& record) { home.historyActions_.useHistoryItem(record); });
    actions.deleteHistoryItem = boundTo<const DictationHistory&>(self_, [](VoiceTypingHome& home, const DictationHistory& record) {
        base::detach(home.historyActions_.deleteHistoryItem(record));
    });
    actions.refreshVoiceInputHint =
        boundTo<>(self_, [](VoiceTypingHome& home) { home.tools_.refreshVoiceInputHint(); });
    actions.showTranslationTargetSheet =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.tools_.showTranslationTargetSheet()); });
    actions.openTool =
        boundTo<ToolAction>(self_, [](VoiceTypingHome& home, ToolAction action) { home.tools_.openTool(action); });
    actions.showRoleDetail = boundTo<const RoleToolSpec&>(self_, [](VoiceTypingHome& home, const RoleToolSpec& role) {
        base::detach(home.tools_.showRoleDetailSheet(role));
    });
    // The bool comes from saveRolePrompt(), but false is also the answer when the controller has
    // gone. The role and the prompt are held as copies during the wait, so the page may change its
    // own text while saving.
    actions.saveRolePrompt = awaitedBoundTo<bool, const RoleToolSpec&, QString>(
        self_, [](VoiceTypingHome& home, const RoleToolSpec& role, const QString& prompt) {
            return home.rolePrompts_.saveRolePrompt(role, prompt.toStdString());
        });
    actions.resetRolePrompt = awaitedBoundTo<void, const RoleToolSpec&>(
        self_, [](VoiceTypingHome& home, const RoleToolSpec& role) { return home.rolePrompts_.resetRolePrompt(role); });
    actions.selectDesktopRole = awaitedBoundTo<bool, const RoleToolSpec*>(
        self_, [](VoiceTypingHome& home, const RoleToolSpec* role) {
            // A null pointer means no role and becomes nullopt. Otherwise the role is copied here,
            // before anything can suspend, because QCoro tasks start running at the call. The
            // object behind the pointer thus has to live just until the callback returns.
            return home.tools_.selectDesktopRole(role ? std::optional<RoleToolSpec>(*role) : std::nullopt);
        });
    // The client of the moment of the call; its failure reaches the caller.
    actions.submitFeedback = [weak = std::weak_ptr<VoiceTypingHome*>(self_)](
                                 ui::FeedbackSubmission feedback) -> QCoro::Task<> {
        // This lambda is itself a coroutine, and weak is stored in the lambda object, not in the
        // coroutine frame. It is read here before the first wait and must not be used after it,
        // since the view may have dropped the callback by then.
        const auto held = weak.lock();
        if (!held || *held == nullptr) co_return;
        // The client is a local copy, so the request keeps the one it began with and doesn't need
        // the controller once it is under way.
        const DictationApiClient client = (*held)->context_.api();
        co_await client.submitFeedback(feedback.category.toStdString(), feedback.contact.toStdString(),
                                       feedback.content.toStdString());
    };
    return actions;
}

ui::KeyboardActions VoiceTypingHome::keyboardActions() {
    ui::KeyboardActions actions;
    // Typing operations come first from the shared binder; recording, tools and phrases are added
    // below. A field set in both places would keep the later value.
    bindKeyboardOperations(actions);
    actions.startRecording = boundTo<>(self_, [](VoiceTypingHome& home) {
        base::detach(home.dictation_.start.startRecordingFromGesture(PermissionPrompt::ask));
    });
    actions.finishRecording = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.dictation_.stop.finishRecordingFromGesture()); });
    actions.cancelRecording = boundTo<>(
        self_, [](VoiceTypingHome& home) { base::detach(home.dictation_.stop.cancelRecordingFromGesture()); });
    actions.openTool =
        boundTo<ToolAction>(self_, [](VoiceTypingHome& home, ToolAction action) { home.tools_.openTool(action); });
    actions.addPhrase =
        boundTo<>(self_, [](VoiceTypingHome& home) { base::detach(home.phrases_.showAddPhraseDialog()); });
    actions.editPhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.editCustomPhrase(phrase.toStdString()));
    });
    actions.deletePhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.deleteCustomPhrase(phrase.toStdString()));
    });
    actions.toggleSuggestedPhrase = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        // toggleSuggestedPhrase() takes its text by value, so the converted string lives in that
        // coroutine's frame. The phrase reference given to this callback may end as soon as the
        // callback returns.
        base::detach(home.systemPhrases_.toggleSuggestedPhrase(phrase.toStdString()));
    });
    actions.movePhraseToTop = boundTo<const QString&>(self_, [](VoiceTypingHome& home, const QString& phrase) {
        base::detach(home.phrases_.moveCustomPhraseToTop(phrase.toStdString()));
    });
    return actions;
}

}  // namespace orvane::app::controller
