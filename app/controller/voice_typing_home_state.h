// The voice workflow controller's one state record: what its collaborators
// share, with the values a new controller starts from.
//
// The collaborators (start-up and consent, account, view assembly, and the
// later dictation, overlay, host-event, setup, clipboard, tool, phrase,
// history, keyboard, candidate, version and promotion parts) share this one
// record through the controller; none keeps a second copy of a field. The
// dictation's, the account's and the setup's own states are objects in it,
// `dictation`, `account` and `setup`, whose fields change only through their
// transitions; a part's private fields live in that part.
// View-visible fields change only through ControllerContext::update, which
// does nothing once the controller is disposed.
#pragma once

#include "app/app_settings.h"
#include "app/audio_input_device_option.h"
#include "app/backend_runtime_config.h"
#include "app/controller/account/account_state.h"
#include "app/controller/dictation/dictation_session.h"
#include "app/controller/setup/setup_state.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictation_profile.h"
#include "app/dictionary_term.h"
#include "app/tool_action.h"
#include "app/ui/state/app_tab.h"
#include "app/ui/state/focus_handle.h"
#include "app/ui/state/keyboard_language.h"
#include "app/ui/state/keyboard_page.h"
#include "app/ui/state/mobile_pad_mode.h"
#include "app/ui/state/text_editing_model.h"
#include "base/instant.h"
#include "base/qt/serial_task_queue.h"
#include "base/scheduler.h"
#include "platform/audio/audio_recorder.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

// The version the library runs as; the resolver answers it.
struct RunningVersion {
    std::string version = "1.0.12";
    std::string buildNumber = "43";
};

struct VoiceTypingHomeState {
    // Launch actions.
    std::deque<std::string> pendingLaunchActions;
    bool drainingLaunchActions = false;
    bool consumingLaunchAction = false;
    bool launchActionConsumeRequested = false;

    // Text inputs. The store is the controller's own
    // (ControllerContext::store); the views attach the in-app input's model
    // and focus handle to their field and never delete them.
    ui::TextEditingModel inputController;
    ui::FocusHandle inputFocusNode;
    ui::TextEditingModel rawTextController;
    ui::TextEditingModel outputTextController;

    // The dictation: its phase, stream, target, preview and progress,
    // written only through its transitions.
    DictationSession dictation;
    // The standby session's upkeep, started with the post-consent services.
    base::TimerHandle streamStandbyTimer;

    // The account: the session, the quota, the device id, the profile's
    // basics and the redirect to the login page, written only through its
    // transitions.
    AccountState account;

    // Cloud clipboard.
    base::TimerHandle cloudClipboardPollTimer;
    bool pullingRemoteClipboard = false;
    std::string lastAppliedRemoteClipboardKey;
    base::SerialTaskQueue cloudClipboardSyncChain;

    // History writes: each waits for the previous one.
    base::SerialTaskQueue keyboardHistoryWriteChain;
    base::SerialTaskQueue voiceHistoryWriteChain;

    // Application data.
    AppSettings settings;
    RunningVersion appVersion;
    std::vector<DictionaryTerm> dictionaryTerms;
    std::vector<DictationProfile> profiles;
    std::vector<DictationHistory> history;  // newest first
    std::vector<std::string> customPhrases;
    std::vector<CustomPhraseEntry> customPhraseEntries;
    std::vector<CustomPhraseEntry> systemPhrases;
    bool systemPhrasesAvailable = false;
    bool systemPhrasesLoading = false;
    std::string systemPhrasesMessage;
    base::TimerHandle publicLexiconSyncTimer;
    std::map<std::string, std::string> rolePromptOverrides;
    std::optional<DictationProfile> selectedProfile;

    // View and keyboard state.
    ui::AppTab tab = ui::AppTab::home;
    ui::MobilePadMode padMode = ui::MobilePadMode::voice;
    ui::MobilePadMode typingPadMode = ui::MobilePadMode::full;
    double keyboardHeight = 268;
    std::optional<ToolAction> activeVoiceTool;
    DictationTransport dictationTransport = DictationTransport::streaming;
    std::int64_t promotionSlotGeneration = 0;
    ui::KeyboardPage keyboardPage = ui::KeyboardPage::letters;
    ui::KeyboardLanguage keyboardLanguage = ui::KeyboardLanguage::chinese;
    std::string pinyinBuffer;
    std::string englishBuffer;
    std::string selectedT9Pinyin;
    std::vector<std::string> predictionCandidates;
    bool shiftEnabled = false;

    // Start-up and consent gate.
    bool loaded = false;
    bool privacyConsentAccepted = false;
    bool privacyConsentDeclined = false;
    bool privacyDialogVisible = false;
    bool postPrivacyServicesStarted = false;

    // Version check.
    base::TimerHandle desktopUpdateTimer;
    std::optional<base::Instant> lastAppVersionCheckAt;
    bool checkingAppVersion = false;

    // The setup: the guides, the input method, the permissions and the voice
    // shortcuts with their capture, written only through its transitions.
    SetupState setup;

    // The microphones, the chosen one's name and the shortcut's missing
    // accessibility.
    bool shortcutAccessibilityMissing = false;
    std::vector<AudioInputDeviceOption> macosAudioInputDevices;
    bool loadingMacosAudioInputDevices = false;
    bool microphonePickerOpen = false;
    std::string microphoneLabel = "系统默认麦克风";

    // Voice page texts and the in-app input.
    int hintExampleIndex = 0;
    std::optional<std::string> voiceToolHint;
    std::optional<std::string> practiceText;
    std::optional<std::string> appError;
    std::string voicePrompt;
    std::string voiceResultText;
    bool voicePromptIsError = false;
    bool hasRememberedTargetSelection = false;
    std::optional<TextSelection> rememberedTargetSelection;
    std::string lastRecordedVoiceInputText;
    bool versionDialogVisible = false;
    bool syncingCustomPhrases = false;
    bool customPhraseSyncQueued = false;
    bool phraseCaptureActive = false;
    ui::AppTab phraseReturnTab = ui::AppTab::home;

    // The profile in use: the selected one, else the first.
    std::optional<DictationProfile> profile() const {
        if (selectedProfile) return selectedProfile;
        if (!profiles.empty()) return profiles.front();
        return std::nullopt;
    }
};

}  // namespace orvane::app::controller
