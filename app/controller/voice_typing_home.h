// The controller folder: the voice workflow controller and what its roads share
// (the state record, the context, errors, log). Each road has a folder of its own:
// dictation, account, setup, startup, tools, keyboard, vocabulary, history,
// clipboard, host and views.
//
// The voice workflow controller: owns the state record and the collaborators
// that share it, starts up, assembles the view state once per event-loop
// turn, and ends with dispose().
#pragma once

#include "app/controller/account/account_codes.h"
#include "app/controller/account/account_flow.h"
#include "app/controller/clipboard/cloud_clipboard_sync.h"
#include "app/controller/controller_context.h"
#include "app/controller/controller_operations.h"
#include "app/controller/vocabulary/custom_phrases.h"
#include "app/controller/dictation/dictation.h"
#include "app/controller/dictation/dictation_transport.h"
#include "app/controller/vocabulary/dictionary_terms.h"
#include "app/controller/history/history_actions.h"
#include "app/controller/history/history_writes.h"
#include "app/controller/keyboard/in_app_keyboard.h"
#include "app/controller/keyboard/keyboard_candidates.h"
#include "app/controller/keyboard/keyboard_engines.h"
#include "app/controller/keyboard/keyboard_history.h"
#include "app/controller/setup/input_method_setup.h"
#include "app/controller/setup/macos_permissions.h"
#include "app/controller/dictation/microphone_choice.h"
#include "app/controller/host/phone_hooks.h"
#include "app/controller/host/host_events.h"
#include "app/controller/startup/launch_actions.h"
#include "app/controller/setup/setup_guide_entry.h"
#include "app/controller/setup/voice_shortcut_capture.h"
#include "app/controller/account/profile_flow.h"
#include "app/controller/tools/role_prompts.h"
#include "app/controller/startup/promotion_hookup.h"
#include "app/controller/setup/setup_guide.h"
#include "app/controller/account/sign_in_flow.h"
#include "app/controller/vocabulary/system_phrases.h"
#include "app/controller/startup/startup_flow.h"
#include "app/controller/dictation/target_input.h"
#include "app/controller/startup/version_check.h"
#include "app/controller/views/view_assembly.h"
#include "app/controller/tools/voice_tools.h"

#include <memory>

namespace orvane::app::controller {

// Thread use: the main thread. Destroying it disposes it first; coroutines
// still suspended then resume without touching it.
class VoiceTypingHome : private ControllerOperations {
public:
    explicit VoiceTypingHome(ControllerCollaborators collaborators);
    ~VoiceTypingHome();
    VoiceTypingHome(const VoiceTypingHome&) = delete;
    VoiceTypingHome& operator=(const VoiceTypingHome&) = delete;

    // Start-up: lifecycle listener, host handlers, the 3 s clipboard poll,
    // then the load, not awaited.
    void initState();
    void dispose();

    const VoiceTypingHomeState& state() const { return context_.state; }
    std::int64_t rebuildCount() const { return context_.rebuildCount(); }
    // The view the last rebuild handed over.
    HomeView homeView() const;

    StartupFlow& startup() { return startup_; }
    AccountFlow& account() { return account_; }
    SetupGuide& setupGuide() { return setup_; }
    SignInFlow& signIn() { return signIn_; }
    AccountCodes& accountCodes() { return codes_; }
    ProfileFlow& profile() { return profile_; }
    HistoryWrites& history() { return history_; }
    TargetInput& targetInput() { return target_; }
    DictationTransportSync& transport() { return transport_; }
    ViewAssembly& assembly() { return assembly_; }
    Dictation& dictation() { return dictation_; }
    DictionaryTerms& dictionary() { return dictionary_; }
    CustomPhrases& phrases() { return phrases_; }
    SystemPhrases& systemPhrases() { return systemPhrases_; }
    // Tools and roles (handleToolAction, toolWorkflow), role prompts and
    // history actions, for the launch actions and the phone hooks.
    VoiceTools& tools() { return tools_; }
    RolePrompts& rolePrompts() { return rolePrompts_; }
    HistoryActions& historyActions() { return historyActions_; }
    InAppKeyboard& keyboard() { return keyboard_; }
    const KeyboardCandidates& candidates() const { return candidates_; }
    InputMethodSetup& inputMethod() { return inputMethod_; }
    MacosPermissions& permissions() { return permissions_; }
    MicrophoneChoice& microphoneChoice() { return microphoneChoice_; }
    CloudClipboardSync& cloudClipboard() { return cloudClipboard_; }
    PhoneHooks& phoneHooks() { return phoneHooks_; }
    SetupGuideEntry& setupGuideEntry() { return guideEntry_; }
    VoiceShortcutCapture& shortcutCapture() { return shortcutCapture_; }
    LaunchActions& launchActions() { return launchActions_; }
    HostEvents& hostEvents() { return hostEvents_; }
    VersionCheck& versions() { return versions_; }
    PromotionHookup& promotion() { return promotion_; }

private:
    // Tests put the controller into states no built operation reaches yet.
    friend struct VoiceTypingHomeTestAccess;

    void rebuild();
    void didChangeAppLifecycleState(LifecycleState state);
    void installHostHandlers();
    static QCoro::Task<> answerShortcutCall(HostEvents& events, channels::MethodCall call,
                                            channels::MethodResponder responder, MountWatch watch);
    MacosSetupGuideView setupGuideView();
    ui::AppUiActions appUiActions();
    ui::KeyboardActions keyboardActions();
    void bindKeyboardOperations(ui::KeyboardActions& actions);

    // ControllerOperations: each answered by its part.
    QCoro::Task<> syncCustomPhrasesWithAccount() override;
    QCoro::Task<> refreshCustomPhrasesFromStore() override;
    QCoro::Task<> refreshSystemPhrases() override;
    QCoro::Task<> prewarmPredictionLexicon() override;
    QStringList activePinyinCandidates() const override;
    QStringList activeEnglishCandidates() const override;
    QStringList activeT9PinyinInputs() const override;
    QString activeT9PinyinInput() const override;
    QCoro::Task<> ensureMacosInputMethodReady() override;
    QCoro::Task<> openInputMethodSettings() override;
    QCoro::Task<> refreshMacosAudioInputDevices() override;
    QCoro::Task<> openMacosMicrophoneSettings() override;
    QCoro::Task<> openMacosAccessibilitySettings() override;
    QCoro::Task<> showMacosMicrophonePicker() override;
    QCoro::Task<> syncCurrentDeviceClipboard() override;
    QCoro::Task<> pullRemoteClipboard() override;
    std::optional<ToolWorkflow> toolWorkflow(ToolAction action) const override;
    QCoro::Task<> handleToolAction(ToolAction action) override;
    QCoro::Task<> openVoiceInputFromKeyboardExtension() override;
    QCoro::Task<> openSpaceVoiceInputFromKeyboardExtension() override;
    QCoro::Task<> openVoiceToolFromKeyboardExtension(ToolAction tool) override;
    void drainQueuedLaunchIntentAction() override;
    QCoro::Task<> consumeLaunchIntentAction() override;
    void configurePromotionSdk() override;
    void startDesktopUpdateChecks() override;
    void checkDesktopUpdateAfterResume() override;
    QCoro::Task<> checkAppVersion() override;
    QCoro::Task<> checkAppVersionManually() override;
    std::optional<ui::PromotionSlot> promotionSlot() const override;

    // Before the context: the candidates read them until the end.
    std::unique_ptr<KeyboardEngines> ownKeyboardEngines_;
    const KeyboardEngines& keyboardEngines_;
    ControllerContext context_;
    AccountFlow account_;
    SetupGuide setup_;
    TargetInput target_;
    HistoryWrites history_;
    DictationTransportSync transport_;
    AccountCodes codes_;
    SignInFlow signIn_;
    ProfileFlow profile_;
    StartupFlow startup_;
    ViewAssembly assembly_;
    Dictation dictation_;
    DictionaryTerms dictionary_;
    CustomPhrases phrases_;
    SystemPhrases systemPhrases_;
    RolePrompts rolePrompts_;
    HistoryActions historyActions_;
    VoiceTools tools_;
    KeyboardCandidates candidates_;
    KeyboardHistory keyboardHistory_;
    InAppKeyboard keyboard_;
    InputMethodSetup inputMethod_;
    MacosPermissions permissions_;
    MicrophoneChoice microphoneChoice_;
    CloudClipboardSync cloudClipboard_;
    PhoneHooks phoneHooks_;
    SetupGuideEntry guideEntry_;
    VoiceShortcutCapture shortcutCapture_;
    LaunchActions launchActions_;
    HostEvents hostEvents_;
    VersionCheck versions_;
    PromotionHookup promotion_;
    // The callbacks handed to the views reach the controller through this
    // shared pointer, so a callback of an older build still finds it and one
    // called after destruction does nothing.
    std::shared_ptr<VoiceTypingHome*> self_;
    base::LifetimeGuard lifetime_;  // last: watches die before the members go
};

}  // namespace orvane::app::controller
