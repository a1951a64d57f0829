// The operations the controller's parts ask of one another across the order
// they are built in, and the entries the host's calls share: start-up
// reaches the phrases, the cloud clipboard, the version checks and the launch
// actions; the dictation reaches the permission settings; the view assembly
// reads the keyboard's candidates. The controller answers each with its own
// part. Like any call into the controller, a caller that has waited tests
// its MountWatch first.
#pragma once

#include "app/controller/tools/tool_workflow.h"
#include "app/tool_action.h"
#include "app/ui/state/promotion_slot.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::app::controller {

// Thread use: the main thread.
class ControllerOperations {
public:
    // Phrases.
    virtual QCoro::Task<> syncCustomPhrasesWithAccount() = 0;
    virtual QCoro::Task<> refreshCustomPhrasesFromStore() = 0;
    virtual QCoro::Task<> refreshSystemPhrases() = 0;

    // The in-app keyboard: the predictions' load and, read on every
    // rebuild, the candidate lists.
    virtual QCoro::Task<> prewarmPredictionLexicon() = 0;
    virtual QStringList activePinyinCandidates() const = 0;
    virtual QStringList activeEnglishCandidates() const = 0;
    virtual QStringList activeT9PinyinInputs() const = 0;
    virtual QString activeT9PinyinInput() const = 0;

    // The input method, permissions and microphones.
    virtual QCoro::Task<> ensureMacosInputMethodReady() = 0;
    virtual QCoro::Task<> openInputMethodSettings() = 0;
    virtual QCoro::Task<> refreshMacosAudioInputDevices() = 0;
    virtual QCoro::Task<> openMacosMicrophoneSettings() = 0;
    virtual QCoro::Task<> openMacosAccessibilitySettings() = 0;
    virtual QCoro::Task<> showMacosMicrophonePicker() = 0;

    // The cloud clipboard. A "forced" refresh asks for nothing more than a
    // plain one: the host runs one at once either way.
    virtual QCoro::Task<> syncCurrentDeviceClipboard() = 0;
    virtual QCoro::Task<> pullRemoteClipboard() = 0;

    // Tools and roles: a tool's workflow, and the card's tap for a tool
    // without one.
    virtual std::optional<ToolWorkflow> toolWorkflow(ToolAction action) const = 0;
    virtual QCoro::Task<> handleToolAction(ToolAction action) = 0;

    // The keyboard extension's entries.
    virtual QCoro::Task<> openVoiceInputFromKeyboardExtension() = 0;
    virtual QCoro::Task<> openSpaceVoiceInputFromKeyboardExtension() = 0;
    virtual QCoro::Task<> openVoiceToolFromKeyboardExtension(ToolAction tool) = 0;

    // Launch actions.
    virtual void drainQueuedLaunchIntentAction() = 0;
    virtual QCoro::Task<> consumeLaunchIntentAction() = 0;

    // Version checks and the promotion. The manual check reports even when
    // nothing is new.
    virtual void configurePromotionSdk() = 0;
    virtual void startDesktopUpdateChecks() = 0;
    virtual void checkDesktopUpdateAfterResume() = 0;
    virtual QCoro::Task<> checkAppVersion() = 0;
    virtual QCoro::Task<> checkAppVersionManually() = 0;
    virtual std::optional<ui::PromotionSlot> promotionSlot() const = 0;

protected:
    ~ControllerOperations() = default;
};

}  // namespace orvane::app::controller
