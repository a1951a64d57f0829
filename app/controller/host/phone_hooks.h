// The entries of the phone build kept in the controller: the HarmonyOS voice
// guide's callbacks and the keyboard extension's ways into voice input. The
// desktop never shows that guide; the extension's entries are reached only
// through the launch actions.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation.h"
#include "app/controller/dictation/target_input.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string_view>

namespace orvane::app::controller {

// The tool of exactly this name among the twelve the keyboard extension may
// name; none for any other text.
std::optional<ToolAction> keyboardExtensionToolAction(std::string_view name);

// Thread use: the main thread.
class PhoneHooks {
public:
    PhoneHooks(ControllerContext& context, Dictation& dictation, TargetInput& target)
        : context_(context), dictation_(dictation), target_(target) {}

    QCoro::Task<> completeOhosVoiceSetupGuide();
    void dismissOhosVoiceSetupGuide();
    void confirmOhosFullExperienceMode();
    QCoro::Task<bool> showInputMethodPicker();

    QCoro::Task<> openVoiceInputFromKeyboardExtension();
    QCoro::Task<> openSpaceVoiceInputFromKeyboardExtension();
    QCoro::Task<> openVoiceToolFromKeyboardExtension(ToolAction tool);

private:
    enum class Entry { voiceInput, spaceVoiceInput, voiceTool };
    QCoro::Task<> openFromKeyboardExtension(Entry entry, std::optional<ToolAction> tool,
                                            std::optional<std::string> prompt);

    ControllerContext& context_;
    Dictation& dictation_;
    TargetInput& target_;
};

}  // namespace orvane::app::controller
