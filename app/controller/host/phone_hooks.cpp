// The phone guide's callbacks and the keyboard extension's entries.
#include "app/controller/host/phone_hooks.h"

#include "app/controller/controller_log.h"
#include "app/controller/keyboard/pad_reset.h"
#include "app/controller/tools/tool_workflow.h"
#include "base/qt/shared_promise.h"
#include "platform/channels/input_method_channel.h"

#include <array>

namespace orvane::app::controller {
namespace {

// Drives the phone build's voice guide and starts voice input on behalf of the keyboard extension.
// The guide's methods check and change flags in the shared state, and completing it also saves two
// marks in the local store. The three extension entries meet in openFromKeyboardExtension, which
// resets the pad, waits for a drawn frame and then starts recording. Methods that wait take a
// mount watch first and test it before they touch the state again.
constexpr std::array<ToolAction, 12> kKeyboardExtensionTools = {
    ToolAction::translate,           ToolAction::meetingMinutes, ToolAction::todoExtraction,
    ToolAction::summary,             ToolAction::roleWarmReply,  ToolAction::roleCustomerService,
    ToolAction::roleMoments,         ToolAction::roleXiaohongshu, ToolAction::roleEmail,
    ToolAction::roleWorkReport,      ToolAction::roleVideoScript, ToolAction::roleCommandExpert};

// Resumes once the views have drawn their next frame; throws when they drop the wait.
QCoro::Task<> keyboardEntryFrameDrawn(ControllerViews& views) {
    // Shared by the callback and this coroutine, so the promise stays alive for whichever of the
    // two ends last.
    auto drawn = std::make_shared<base::SharedPromise<>>();
    views.afterNextFrame([drawn] { drawn->setValue(); });
    co_await drawn->wait();
}

void showPickerFailure(ControllerContext& context) { context.showAppError("无法打开输入法切换入口", true); }

}  // namespace

// Compares whole names, case included. A tool outside the list gives none even though
// toolActionName can name it.
std::optional<ToolAction> keyboardExtensionToolAction(std::string_view name) {
    for (const ToolAction tool : kKeyboardExtensionTools)
        if (toolActionName(tool) == name) return tool;
    return std::nullopt;
}

QCoro::Task<> PhoneHooks::completeOhosVoiceSetupGuide() {
    if (!context_.state.ohosFullExperienceConfirmed) {
        context_.showAppError("请先确认已开启完整体验模式", true);
        co_return;
    }
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
    // Both marks are saved before the watch is tested, so the guide counts as completed even if
    // the controller is unmounted meanwhile; only the state update is skipped.
    co_await store.saveOhosVoiceSetupGuideCompleted();
    co_await store.saveOhosVoiceSetupGuideSeen();
    if (!watch) co_return;
    context_.update([](VoiceTypingHomeState& s) {
        s.needsOhosVoiceSetup = false;
        s.ohosVoiceSetupGuideDismissible = false;
    });
}

void PhoneHooks::dismissOhosVoiceSetupGuide() {
    const VoiceTypingHomeState& s = context_.state;
    // Dismissing needs a guide that is both showing and dismissible. Unlike completion it saves no
    // mark in the store.
    if (!s.needsOhosVoiceSetup || !s.ohosVoiceSetupGuideDismissible) return;
    context_.update([](VoiceTypingHomeState& state) {
        state.needsOhosVoiceSetup = false;
        state.ohosVoiceSetupGuideDismissible = false;
    });
}

void PhoneHooks::confirmOhosFullExperienceMode() {
    context_.update([](VoiceTypingHomeState& s) { s.ohosFullExperienceConfirmed = true; });
}

QCoro::Task<bool> PhoneHooks::showInputMethodPicker() {
    const MountWatch watch = context_.watch();
    const bool shown =
        co_await context_.host.callForTrue<channels::input_method::ShowInputMethodPicker>("show input method picker");
    // An unmounted controller shows no error, but the caller still gets the result.
    if (watch && !shown) showPickerFailure(context_);
    co_return shown;
}

QCoro::Task<> PhoneHooks::openVoiceInputFromKeyboardExtension() {
    return openFromKeyboardExtension(Entry::voiceInput, std::nullopt, std::nullopt);
}

QCoro::Task<> PhoneHooks::openSpaceVoiceInputFromKeyboardExtension() {
    return openFromKeyboardExtension(Entry::spaceVoiceInput, std::nullopt, std::string("正在聆听..."));
}

QCoro::Task<> PhoneHooks::openVoiceToolFromKeyboardExtension(ToolAction tool) {
    // The role workflow, which takes the user's prompt overrides into account, wins over the
    // general one. A tool with neither goes to handleToolAction and does not enter the recording
    // path below.
    std::optional<ToolWorkflow> workflow = roleWorkflow(tool, context_.state.rolePromptOverrides);
    if (!workflow) workflow = context_.operations.toolWorkflow(tool);
    if (!workflow) return context_.operations.handleToolAction(tool);
    return openFromKeyboardExtension(Entry::voiceTool, tool, workflow->title + "模式，正在启动录音...");
}

QCoro::Task<> PhoneHooks::openFromKeyboardExtension(Entry entry, std::optional<ToolAction> tool,
                                                    std::optional<std::string> prompt) {
    const MountWatch watch = context_.watch();
    context_.update([&](VoiceTypingHomeState& s) {
        resetToVoicePad(s);
        // An entry without a tool passes none, which also clears a tool left from an earlier
        // entry.
        s.activeVoiceTool = tool;
        s.predictionCandidates.clear();
        s.dictation.aimAtInAppInput();
        // Plain voice input passes no prompt and keeps whatever the state holds after the reset.
        if (prompt) s.voicePrompt = *prompt;
    });
    if (entry == Entry::voiceInput) dictation_.recording.resetSilenceReminder();
    target_.clearTargetInputFocusMemory();
    // Recording starts only after the frame that shows the reset pad; the state may have changed
    // by then, hence the two checks that follow.
    co_await keyboardEntryFrameDrawn(context_.views);
    if (!watch) co_return;
    // The extension's completion hook is empty here: a running dictation just goes on.
    if (context_.state.dictation.recording() || context_.state.dictation.processing()) co_return;
    co_await dictation_.start.startRecordingFromGesture(PermissionPrompt::ask);
}

}  // namespace orvane::app::controller
