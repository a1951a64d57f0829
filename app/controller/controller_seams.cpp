// The seams' default answers: record the call, answer at once.
#include "app/controller/controller_seams.h"

namespace orvane::app::controller {
namespace {

QCoro::Task<> doneAtOnce() { co_return; }

}  // namespace

ControllerSeams::ControllerSeams() {
    resolveAppVersion = [this]() -> QCoro::Task<RunningVersion> {
        record("resolveAppVersion");
        co_return RunningVersion{};
    };
    const auto recordingTask = [this](const char* name) {
        return [this, name]() {
            record(name);
            return doneAtOnce();
        };
    };
    const auto recordingCall = [this](const char* name) { return [this, name]() { record(name); }; };
    syncPublicLexicon = recordingTask("syncPublicLexicon");
    prewarmPredictionLexicon = recordingTask("prewarmPredictionLexicon");
    copyPlainText = [this](std::string text) {
        record("copyPlainText:" + text);
        return doneAtOnce();
    };
    openMacosMicrophoneSettings = recordingTask("openMacosMicrophoneSettings");
    openMacosAccessibilitySettings = recordingTask("openMacosAccessibilitySettings");
    showMacosMicrophonePicker = recordingTask("showMacosMicrophonePicker");
    toolWorkflow = [this](ToolAction action) -> std::optional<ToolWorkflow> {
        record("toolWorkflow:" + std::string(toolActionName(action)));
        return std::nullopt;
    };
    handleToolAction = [this](ToolAction action) {
        record("handleToolAction:" + std::string(toolActionName(action)));
        return doneAtOnce();
    };
    openVoiceInputFromKeyboardExtension = recordingTask("openVoiceInputFromKeyboardExtension");
    openSpaceVoiceInputFromKeyboardExtension = recordingTask("openSpaceVoiceInputFromKeyboardExtension");
    openVoiceToolFromKeyboardExtension = [this](ToolAction action) {
        record("openVoiceToolFromKeyboardExtension:" + std::string(toolActionName(action)));
        return doneAtOnce();
    };
    ensureMacosInputMethodReady = recordingTask("ensureMacosInputMethodReady");
    refreshMacosAudioInputDevices = recordingTask("refreshMacosAudioInputDevices");
    syncCurrentDeviceClipboard = [this](bool force) {
        record(force ? "syncCurrentDeviceClipboard(force)" : "syncCurrentDeviceClipboard");
        return doneAtOnce();
    };
    pullRemoteClipboard = recordingTask("pullRemoteClipboard");
    drainQueuedLaunchIntentAction = recordingTask("drainQueuedLaunchIntentAction");
    consumeLaunchIntentAction = recordingTask("consumeLaunchIntentAction");
    syncCustomPhrasesWithAccount = recordingTask("syncCustomPhrasesWithAccount");
    refreshCustomPhrasesFromStore = recordingTask("refreshCustomPhrasesFromStore");
    refreshSystemPhrases = recordingTask("refreshSystemPhrases");
    configurePromotionSdk = recordingCall("configurePromotionSdk");
    startDesktopUpdateChecks = recordingCall("startDesktopUpdateChecks");
    checkAppVersion = recordingTask("checkAppVersion");
    checkDesktopUpdateAfterResume = recordingCall("checkDesktopUpdateAfterResume");
    openInputMethodSettings = recordingTask("openInputMethodSettings");
    checkAppVersionManually = recordingTask("checkAppVersion(manual)");
    promotionSlot = [] { return std::optional<ui::PromotionSlot>(); };
    activePinyinCandidates = [] { return QStringList(); };
    activeEnglishCandidates = [] { return QStringList(); };
    activeT9PinyinInputs = [] { return QStringList(); };
    activeT9PinyinInput = [] { return QString(); };
}

void ControllerSeams::record(std::string name) {
    if (journal_.size() == kJournalLimit) journal_.pop_front();
    journal_.push_back(std::move(name));
}

}  // namespace orvane::app::controller
