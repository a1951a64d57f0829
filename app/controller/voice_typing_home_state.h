// The voice workflow controller's one state record: every field its
// collaborators read and write, with the values a new controller starts from.
//
// The collaborators (start-up and consent, account, view assembly, and the
// later dictation, overlay, host-event, setup, clipboard, tool, phrase,
// history, keyboard, candidate, version and promotion parts) share this one
// record through the controller; none keeps a second copy of a field.
// View-visible fields change only through ControllerContext::update, which
// does nothing once the controller is disposed.
#pragma once

#include "app/app_settings.h"
#include "app/audio_input_device_option.h"
#include "app/auth_session.h"
#include "app/backend_runtime_config.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictation_profile.h"
#include "app/dictionary_term.h"
#include "app/macos_input_method_setup_state.h"
#include "app/macos_input_preferences.h"
#include "app/macos_voice_shortcut_config.h"
#include "app/services/dictation_stream_prewarmer.h"
#include "app/tool_action.h"
#include "app/usage_quota_status.h"
#include "app/ui/state/app_tab.h"
#include "app/ui/state/focus_handle.h"
#include "app/ui/state/keyboard_language.h"
#include "app/ui/state/keyboard_page.h"
#include "app/ui/state/mobile_pad_mode.h"
#include "app/ui/state/text_editing_model.h"
#include "base/instant.h"
#include "base/qt/shared_promise.h"
#include "base/qt/serial_task_queue.h"
#include "base/scheduler.h"
#include "platform/audio/audio_recorder.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::app::controller {

// The version the library runs as; the resolver answers it.
struct RunningVersion {
    std::string version = "1.0.12";
    std::string buildNumber = "43";
};

// A text selection of the in-app input, in UTF-16 code units.
using TextSelection = ui::TextSelection;

// Something the controller owns and releases in dispose whose real type joins
// with a later part (recorder, stream session, audio subscriptions).
class Releasable {
public:
    virtual ~Releasable() = default;
};

// The controller's end of the recorder's PCM stream: cancelling it makes the
// handlers given to the recorder drop everything that still arrives.
struct MicrophoneTap {
    bool cancelled = false;
};

// A stopwatch on the controller's clock: started, stopped and read by the
// recording parts.
struct Stopwatch {
    std::optional<base::Instant> startedAt;
    base::Microseconds accumulated{0};

    static Stopwatch startedNow(base::Instant now) { return {now, base::Microseconds(0)}; }
    void stop(base::Instant now) {
        if (startedAt) accumulated += now - *startedAt;
        startedAt.reset();
    }
    base::Microseconds elapsed(base::Instant now) const {
        return startedAt ? accumulated + (now - *startedAt) : accumulated;
    }
};

struct VoiceTypingHomeState {
    // Launch actions.
    std::deque<std::string> pendingLaunchActions;
    bool drainingLaunchActions = false;
    bool consumingLaunchAction = false;
    bool launchActionConsumeRequested = false;

    // Owned services and text inputs. The store is the controller's own
    // (ControllerContext::store); the views attach the in-app input's model
    // and focus handle to their field and never delete them.
    std::unique_ptr<Releasable> recorder;
    ui::TextEditingModel inputController;
    ui::FocusHandle inputFocusNode;
    ui::TextEditingModel rawTextController;
    ui::TextEditingModel outputTextController;

    // Recording and streaming.
    std::unique_ptr<audio::AmplitudeSubscription> amplitudeSubscription;
    base::TimerHandle recordingTicker;
    std::shared_ptr<DictationStreamSession> streamSession;
    std::unique_ptr<DictationStreamPrewarmer> streamPrewarmer;
    base::TimerHandle streamStandbyTimer;
    std::shared_ptr<base::SharedPromise<std::shared_ptr<DictationStreamSession>>> streamStartFuture;
    std::shared_ptr<base::SharedPromise<>> transportSyncFuture;
    std::shared_ptr<AudioChunkStream> streamAudioController;
    std::shared_ptr<MicrophoneTap> microphoneStreamSubscription;
    std::shared_ptr<base::SharedPromise<>> streamAudioClosed;
    std::int64_t streamedAudioBytes = 0;
    bool streamMicrophoneStarted = false;
    bool streamAudioReceived = false;
    bool streamServiceReady = false;
    std::int64_t streamGeneration = 0;
    bool shortcutBusy = false;
    bool voiceStartPending = false;
    bool voiceStartCancelled = false;
    bool voiceCancelInProgress = false;

    // Account.
    bool redirectingToLogin = false;
    bool startupReported = false;
    std::int64_t authStatsRefreshGeneration = 0;

    // Cloud clipboard.
    base::TimerHandle cloudClipboardPollTimer;
    bool pullingRemoteClipboard = false;
    std::string lastAppliedRemoteClipboardKey;
    base::SerialTaskQueue cloudClipboardSyncChain;

    // History writes: each waits for the previous one.
    base::SerialTaskQueue keyboardHistoryWriteChain;
    base::SerialTaskQueue voiceHistoryWriteChain;

    // Auth page.
    std::shared_ptr<base::SharedPromise<>> authPageFuture;
    std::shared_ptr<base::SharedPromise<>> authSourceReturnFuture;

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
    std::optional<AuthSession> session;
    base::TimerHandle publicLexiconSyncTimer;
    std::optional<UsageQuotaStatus> usageQuota;
    std::string anonymousDeviceId;
    std::string profileNickname;
    std::string profileGender;
    std::string profileBirthday;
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

    // Setup guide, input method, permissions and shortcuts.
    bool needsOhosVoiceSetup = false;
    bool ohosVoiceSetupGuideDismissible = false;
    bool ohosFullExperienceConfirmed = false;
    bool needsMacosVoiceSetup = false;
    MacosInputMethodSetupState macosInputMethodSetupState;
    std::string macosPinyinInputScheme = "full_pinyin";
    MacosInputPreferences macosInputPreferences;
    bool macosVoiceShortcutsRegistered = false;
    bool macosAccessibilityGranted = false;
    bool macosMicrophoneGranted = false;
    std::optional<std::string> editingMacosVoiceShortcutId;
    std::string macosShortcutCaptureLabel;
    std::optional<MacosVoiceShortcutConfig> capturedMacosVoiceShortcut;
    bool externalTargetMode = false;
    bool accessibilityReminderShown = false;
    bool shortcutAccessibilityMissing = false;
    bool macosSilenceReminderActive = false;
    std::optional<base::Instant> lastAudibleAt;
    std::vector<AudioInputDeviceOption> macosAudioInputDevices;
    bool loadingMacosAudioInputDevices = false;
    bool refreshingRecordingMicrophone = false;
    bool microphonePickerOpen = false;
    std::optional<base::Instant> lastPcmAudioAt;
    std::string transportConfigBaseUrl;
    std::string recordingMicrophoneLabel;
    std::string macosOverlayNotice;
    std::vector<MacosVoiceShortcutConfig> macosVoiceShortcuts{MacosVoiceShortcutConfig::fromPreset()};

    // Recording progress and overlay.
    bool recording = false;
    bool processing = false;
    int recordingSeconds = 0;
    Stopwatch recordingStopwatch;
    double audioLevel = 0;
    std::string microphoneLabel = "系统默认麦克风";
    base::TimerHandle overlayHideTimer;
    base::TimerHandle overlayNoticeTimer;
    base::TimerHandle startOverlayTimer;
    std::optional<Stopwatch> voiceStartStopwatch;
    base::TimerHandle macosSetupRefreshTimer;
    bool refreshingMacosSetupState = false;

    // Voice page texts and the in-app input.
    int hintExampleIndex = 0;
    std::optional<std::string> voiceToolHint;
    std::optional<std::string> practiceText;
    std::optional<std::string> appError;
    std::string voicePrompt;
    std::string voiceResultText;
    bool voicePromptIsError = false;
    bool streamingPreviewActive = false;
    std::string streamingPreviewBaseText;
    std::string streamingPreviewText;
    std::optional<TextSelection> streamingPreviewSelection;
    std::set<int> streamingPreviewDeletedOffsets;
    bool hasRememberedTargetSelection = false;
    bool recordingForTargetInput = false;
    std::optional<TextSelection> rememberedTargetSelection;
    std::optional<TextSelection> recordingTargetSelection;
    std::string lastRecordedVoiceInputText;
    bool versionDialogVisible = false;
    bool refreshingUsageQuota = false;
    bool syncingCustomPhrases = false;
    bool customPhraseSyncQueued = false;
    bool phraseCaptureActive = false;
    ui::AppTab phraseReturnTab = ui::AppTab::home;
    std::shared_ptr<base::SharedPromise<>> macosInputMethodReadyFuture;

    // The profile in use: the selected one, else the first.
    std::optional<DictationProfile> profile() const {
        if (selectedProfile) return selectedProfile;
        if (!profiles.empty()) return profiles.front();
        return std::nullopt;
    }
    // A session exists and its access token, trimmed, is not empty.
    bool hasAuthToken() const;
    // hasAuthToken, and the session has no expiry or expires after `now`.
    bool hasUsableAuthSession(base::Instant now) const;
};

}  // namespace orvane::app::controller
