// The seams' default answers: record the call, answer at once.
#include "app/controller/controller_seams.h"

namespace orvane::app::controller {
namespace {

// The constructor gives the operations default answers that write a name to a bounded journal and
// finish at once, so the journal shows the order in which flows made their calls. journalOnly and
// journalOnlyForTool build most of them, while the view getters at the end answer empty without a
// record. The recording defaults capture `this`, so the object must stay at its address while they
// can be called.
QCoro::Task<> doneAtOnce() { co_return; }

}  // namespace

ControllerSeams::ControllerSeams() {
    // This lambda is itself a coroutine and reads `this` from the closure, not from its own frame;
    // a version that waits would need the closure to outlive the wait.
    resolveAppVersion = [this]() -> QCoro::Task<RunningVersion> {
        record("resolveAppVersion");
        co_return RunningVersion{};
    };
    // For operations that return nothing instead of a task. Only the pointer `name` is kept, so it
    // must be given string literals.
    const auto recordingCall = [this](const char* name) { return [this, name]() { record(name); }; };
    syncPublicLexicon = journalOnly("syncPublicLexicon");
    prewarmPredictionLexicon = journalOnly("prewarmPredictionLexicon");
    copyPlainText = [this](std::string text) {
        record("copyPlainText:" + text);
        return doneAtOnce();
    };
    openMacosMicrophoneSettings = journalOnly("openMacosMicrophoneSettings");
    openMacosAccessibilitySettings = journalOnly("openMacosAccessibilitySettings");
    showMacosMicrophonePicker = journalOnly("showMacosMicrophonePicker");
    toolWorkflow = [this](ToolAction action) -> std::optional<ToolWorkflow> {
        record("toolWorkflow:" + std::string(toolActionName(action)));
        return std::nullopt;
    };
    handleToolAction = journalOnlyForTool("handleToolAction");
    openVoiceInputFromKeyboardExtension = journalOnly("openVoiceInputFromKeyboardExtension");
    openSpaceVoiceInputFromKeyboardExtension = journalOnly("openSpaceVoiceInputFromKeyboardExtension");
    openVoiceToolFromKeyboardExtension = journalOnlyForTool("openVoiceToolFromKeyboardExtension");
    ensureMacosInputMethodReady = journalOnly("ensureMacosInputMethodReady");
    refreshMacosAudioInputDevices = journalOnly("refreshMacosAudioInputDevices");
    // `force` changes only the journalled name, so a test can tell the two requests apart.
    syncCurrentDeviceClipboard = [this](bool force) {
        record(force ? "syncCurrentDeviceClipboard(force)" : "syncCurrentDeviceClipboard");
        return doneAtOnce();
    };
    pullRemoteClipboard = journalOnly("pullRemoteClipboard");
    drainQueuedLaunchIntentAction = journalOnly("drainQueuedLaunchIntentAction");
    consumeLaunchIntentAction = journalOnly("consumeLaunchIntentAction");
    syncCustomPhrasesWithAccount = journalOnly("syncCustomPhrasesWithAccount");
    refreshCustomPhrasesFromStore = journalOnly("refreshCustomPhrasesFromStore");
    refreshSystemPhrases = journalOnly("refreshSystemPhrases");
    configurePromotionSdk = recordingCall("configurePromotionSdk");
    startDesktopUpdateChecks = recordingCall("startDesktopUpdateChecks");
    checkAppVersion = journalOnly("checkAppVersion");
    checkDesktopUpdateAfterResume = recordingCall("checkDesktopUpdateAfterResume");
    openInputMethodSettings = journalOnly("openInputMethodSettings");
    // The journalled name differs from the member's: look for "checkAppVersion(manual)" in
    // calls().
    checkAppVersionManually = journalOnly("checkAppVersion(manual)");
    promotionSlot = [] { return std::optional<ui::PromotionSlot>(); };
    activePinyinCandidates = [] { return QStringList(); };
    activeEnglishCandidates = [] { return QStringList(); };
    activeT9PinyinInputs = [] { return QStringList(); };
    activeT9PinyinInput = [] { return QString(); };
}

std::function<QCoro::Task<>()> ControllerSeams::journalOnly(std::string name) {
    // The returned function is no coroutine: it records during the call itself, before the caller
    // awaits the task.
    return [this, name = std::move(name)]() {
        record(name);
        return doneAtOnce();
    };
}

std::function<QCoro::Task<>(ToolAction)> ControllerSeams::journalOnlyForTool(std::string name) {
    return [this, name = std::move(name)](ToolAction tool) {
        record(name + ":" + std::string(toolActionName(tool)));
        return doneAtOnce();
    };
}

void ControllerSeams::record(std::string name) {
    // Testing for equality is enough because entries are added only here, one at a time: with 512
    // held, the next call drops the oldest and the size stays 512.
    if (journal_.size() == kJournalLimit) journal_.pop_front();
    journal_.push_back(std::move(name));
}

}  // namespace orvane::app::controller
