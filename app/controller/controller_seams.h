// Operations of later controller parts and neighbouring services that the
// start-up, consent and account flows call. Each answers at once and records
// its call, so the order of the flows can be tested before the real
// operations join; a later part replaces its entry and the last one deletes
// this mechanism.
#pragma once

#include "app/controller/tool_workflow.h"
#include "app/controller/voice_typing_home_state.h"
#include "app/ui/state/promotion_slot.h"
#include "app/work_mode.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

class ControllerSeams {
public:
    ControllerSeams();

    // Neighbouring services: the version resolver, the public-lexicon sync and
    // the prediction lexicon's prewarm.
    std::function<QCoro::Task<RunningVersion>()> resolveAppVersion;
    std::function<QCoro::Task<>()> syncPublicLexicon;
    std::function<QCoro::Task<>()> prewarmPredictionLexicon;
    // The plain-text clipboard.
    std::function<QCoro::Task<>(std::string text)> copyPlainText;
    // Input method and microphones.
    std::function<QCoro::Task<>()> ensureMacosInputMethodReady;
    std::function<QCoro::Task<>()> refreshMacosAudioInputDevices;
    // Cloud clipboard.
    std::function<QCoro::Task<>(bool force)> syncCurrentDeviceClipboard;
    std::function<QCoro::Task<>()> pullRemoteClipboard;
    // The host-event operations the overlay's actions reach.
    std::function<QCoro::Task<>()> openMacosMicrophoneSettings;
    std::function<QCoro::Task<>()> openMacosAccessibilitySettings;
    std::function<QCoro::Task<>()> showMacosMicrophonePicker;
    // The tools table: a tool's or role's workflow (the phone hooks ask it).
    std::function<std::optional<ToolWorkflow>(ToolAction)> toolWorkflow;
    // The tools table: a tool without a workflow is handled as its card's tap.
    std::function<QCoro::Task<>(ToolAction)> handleToolAction;
    // The keyboard-extension entries the launch actions reach.
    std::function<QCoro::Task<>()> openVoiceInputFromKeyboardExtension;
    std::function<QCoro::Task<>()> openSpaceVoiceInputFromKeyboardExtension;
    std::function<QCoro::Task<>(ToolAction)> openVoiceToolFromKeyboardExtension;
    // Launch actions.
    std::function<QCoro::Task<>()> drainQueuedLaunchIntentAction;
    std::function<QCoro::Task<>()> consumeLaunchIntentAction;
    // Phrases.
    std::function<QCoro::Task<>()> syncCustomPhrasesWithAccount;
    std::function<QCoro::Task<>()> refreshCustomPhrasesFromStore;
    std::function<QCoro::Task<>()> refreshSystemPhrases;
    // Promotion and version checks.
    std::function<void()> configurePromotionSdk;
    std::function<void()> startDesktopUpdateChecks;
    std::function<QCoro::Task<>()> checkAppVersion;
    std::function<void()> checkDesktopUpdateAfterResume;

    // What the launch actions and the status menu reach besides: the
    // input-method settings and the check the user asked for (it reports
    // even when nothing is new).
    std::function<QCoro::Task<>()> openInputMethodSettings;
    std::function<QCoro::Task<>()> checkAppVersionManually;

    // Getters the view assembly reads on every rebuild. They answer none or
    // empty lists and, being reads without effect, are not journalled.
    std::function<std::optional<ui::PromotionSlot>()> promotionSlot;
    std::function<QStringList()> activePinyinCandidates;
    std::function<QStringList()> activeEnglishCandidates;
    std::function<QStringList()> activeT9PinyinInputs;
    std::function<QString()> activeT9PinyinInput;

    // The names of the calls so far, oldest first; the newest kJournalLimit
    // are kept, so a long run does not grow it.
    static constexpr std::size_t kJournalLimit = 512;
    std::vector<std::string> calls() const { return {journal_.begin(), journal_.end()}; }
    void clearCalls() { journal_.clear(); }

    // Operations that journal `name` (a tool's: "name:tool") and answer at
    // once: the seams' defaults. Tests of where a request goes put them back
    // in place of a real operation, whose own suite tests what it does.
    std::function<QCoro::Task<>()> journalOnly(std::string name);
    std::function<QCoro::Task<>(ToolAction)> journalOnlyForTool(std::string name);

private:
    void record(std::string name);

    std::deque<std::string> journal_;
};

}  // namespace orvane::app::controller
