// Tool actions, the tool and role sheets, voice-tool state, text tools, the
// translation target and the example hint.
#include "app/controller/tools/voice_tools.h"

#include "app/translate_target.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app::controller {
namespace {

// Carries out tool actions: it opens pages and sheets, switches voice tools on and off, and
// prepares the voice page for the next dictation. handleToolAction is the common entry, and the
// sheets' answers come back to it through openTool. The active tool, hint and practice text live
// in the shared home state, from which toolWorkflow computes what a dictation will run with.
// Methods that wait for a view or the store take a watch beforehand and stop if it no longer holds
// afterwards.
bool isTextTool(ToolAction action) {
    switch (action) {
        case ToolAction::translate:
        case ToolAction::simultaneousInterpretation:
        case ToolAction::meetingMinutes:
        case ToolAction::todoExtraction:
        case ToolAction::summary: return true;
        default: return false;
    }
}

}  // namespace

// Starts the action without waiting for it, so callers that aren't coroutines can use it and get
// no result back.
void VoiceTools::openTool(ToolAction action) { base::detach(handleToolAction(action)); }

std::optional<ToolWorkflow> VoiceTools::toolWorkflow(ToolAction action) const {
    return controller::toolWorkflow(action, context_.state);
}

QCoro::Task<> VoiceTools::handleToolAction(ToolAction action) {
    // This test comes before the dispatch, so even plain navigation is refused while a recording
    // runs.
    if (context_.state.dictation.recording()) {
        context_.showAppSnack("请先结束当前录音", false);
        co_return;
    }
    if (isTextTool(action)) {
        runTextTool(action);
        co_return;
    }
    if (isRoleToolAction(action)) {
        runRoleTextTool(action);
        co_return;
    }
    switch (action) {
        case ToolAction::allTools: parts_.assembly.selectTab(ui::AppTab::tools); break;
        case ToolAction::toolFilter: co_await showToolPickerSheet(); break;
        case ToolAction::roles: co_await showRolePickerSheet(); break;
        case ToolAction::voiceNote:
            // prepareVoiceTool keeps the active tool, so without this call a voice note would
            // still run with the previous tool's workflow.
            clearActiveVoiceTool();
            prepareVoiceTool("已打开语音速记，点击麦克风开始，再次点击结束");
            break;
        case ToolAction::history: parts_.assembly.selectTab(ui::AppTab::records); break;
        case ToolAction::searchRecords: {
            const std::optional<WorkMode> allModes;
            std::string title = "搜索记录";
            co_await parts_.history.openRecordSearchPage(allModes, std::move(title));
            break;
        }
        case ToolAction::phrases:
            clearActiveVoiceTool();
            parts_.phrases.openPhraseHome(std::nullopt);
            break;
        case ToolAction::readingPractice: preparePracticeTool(action, "跟读练习"); break;
        case ToolAction::pronunciationAssessment: preparePracticeTool(action, "发音评测"); break;
        case ToolAction::vocabulary: co_await parts_.dictionary.showDictionarySheet(); break;
        case ToolAction::translationHistory: {
            const std::optional<WorkMode> translations = WorkMode::translate;
            std::string title = "翻译记录";
            co_await parts_.history.openRecordSearchPage(translations, std::move(title));
            break;
        }
        default: break;  // text tools and roles are handled above
    }
}

QCoro::Task<> VoiceTools::showToolPickerSheet() {
    if (!context_.mounted()) co_return;
    // The sheet may stay open for a long time, so the watch is tested before anything else is
    // touched. A sheet closed without an answer leaves everything as it was.
    const MountWatch watch = context_.watch();
    const std::optional<ToolPickerSheetAnswer> answer = co_await context_.views.present(ToolPickerSheetRequest());
    if (!watch || !answer) co_return;
    // A role opens its detail sheet, not the role itself.
    if (isRoleToolAction(answer->action))
        showRoleDetailAfterNextFrame(answer->action);
    else
        openTool(answer->action);
}

QCoro::Task<> VoiceTools::showRolePickerSheet() {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    const std::optional<RolePickerSheetAnswer> answer = co_await context_.views.present(RolePickerSheetRequest());
    // The answer carries a general tool action, so one that isn't a role is dropped here.
    if (watch && answer && isRoleToolAction(answer->role)) showRoleDetailAfterNextFrame(answer->role);
}

void VoiceTools::showRoleDetailAfterNextFrame(ToolAction roleAction) {
    // The callback runs later, when this object may no longer be in use, so it tests its own copy
    // of the watch before reaching for any member.
    context_.views.afterNextFrame([this, watch = context_.watch(), roleAction] {
        if (!watch) return;
        // The sheet's coroutine takes the spec by value and so keeps its own copy while it waits.
        if (const RoleToolSpec* role = roleToolSpecFor(roleAction)) base::detach(showRoleDetailSheet(*role));
    });
}

QCoro::Task<> VoiceTools::showRoleDetailSheet(RoleToolSpec role) {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    RoleDetailSheetRequest request = roleDetailRequest(role);
    const std::optional<RoleDetailSheetAnswer> answer = co_await context_.views.present(std::move(request));
    // Enabling goes through openTool, which repeats the recording check, since a recording may
    // have started while the sheet was open.
    if (watch && answer && answer->enableRole) openTool(role.action);
}

RoleDetailSheetRequest VoiceTools::roleDetailRequest(const RoleToolSpec& role) {
    RolePrompts& prompts = parts_.prompts;
    RoleDetailSheetRequest request{.role = role.action,
                                   .prompt = prompts.roleCommandFor(role),
                                   .hasOverride = prompts.hasRolePromptOverride(role)};
    const MountWatch watch = context_.watch();
    // The sheet can call this after the page has gone; the watch then makes it answer false before
    // the prompts are used. The role is captured by value because the caller's reference may not
    // last as long as the request.
    request.save = [&prompts, watch, role](std::string prompt) -> QCoro::Task<bool> {
        if (!watch) co_return false;
        co_return co_await prompts.saveRolePrompt(role, std::move(prompt));
    };
    request.reset = [&prompts, watch, role]() -> QCoro::Task<> {
        if (watch) co_await prompts.resetRolePrompt(role);
    };
    return request;
}

void VoiceTools::runRoleTextTool(ToolAction action) {
    const RoleToolSpec* role = roleToolSpecFor(action);
    if (role == nullptr) return;
    // Unlike the text tools, a role chosen again stays on.
    activateVoiceTool(action);
    prepareVoiceTool(std::string(role->activationHint));
}

// Only an action with a workflow can become active. Choosing the tool that is already active
// returns early and causes no state update.
void VoiceTools::activateVoiceTool(ToolAction action) {
    if (!toolWorkflow(action) || context_.state.activeVoiceTool == action) return;
    context_.update([action](VoiceTypingHomeState& s) {
        s.activeVoiceTool = action;
        s.dictation.aimAtInAppInput();
    });
}

void VoiceTools::clearActiveVoiceTool() {
    const VoiceTypingHomeState& s = context_.state;
    // Skips the update when there is nothing to clear. External mode counts as something to clear,
    // because the update also aims the dictation back at the in-app input.
    if (!s.activeVoiceTool && !s.voiceToolHint && !s.practiceText && !s.dictation.externalTargetMode()) return;
    context_.update([](VoiceTypingHomeState& st) {
        st.activeVoiceTool.reset();
        st.voiceToolHint.reset();
        st.practiceText.reset();
        st.dictation.aimAtInAppInput();
    });
}

// Resets the voice page for a new dictation but leaves activeVoiceTool alone, so callers must set
// or clear the tool before or after as they need. It does drop the hint and practice text, which
// is why preparePracticeTool writes its own state instead of calling this.
void VoiceTools::prepareVoiceTool(const std::string& message) {
    parts_.target.startFreshVoiceInputSession();
    context_.update([&](VoiceTypingHomeState& s) {
        s.tab = ui::AppTab::voice;
        s.padMode = ui::MobilePadMode::voice;
        s.keyboardPage = ui::KeyboardPage::letters;
        s.voiceToolHint.reset();
        s.practiceText.reset();
        s.voiceResultText.clear();
        s.voicePrompt = message;
        s.voicePromptIsError = false;
    });
    // Focus is requested last, once the state already shows the voice tab.
    parts_.target.requestTargetInputFocus();
    context_.showAppSnack(message, false);
}

void VoiceTools::preparePracticeTool(ToolAction action, std::string_view label) {
    // The example rotates with the wall clock's milliseconds.
    const std::span<const std::string_view> examples = practiceExamples(action);
    const std::int64_t now = context_.now().millisecondsSinceEpoch();
    const auto count = static_cast<std::int64_t>(examples.size());
    // The second modulo keeps the index in range for a negative time as well: with three examples,
    // 1000 gives 1, and -1 gives (-1 + 3) % 3 = 2. The action must have examples, because a count
    // of 0 would divide by zero; both callers pass practice tools.
    const std::string example(base::trimWhitespace(examples[static_cast<std::size_t>(((now % count) + count) % count)]));
    parts_.target.startFreshVoiceInputSession();
    context_.update([&](VoiceTypingHomeState& s) {
        s.activeVoiceTool = action;
        s.tab = ui::AppTab::voice;
        s.padMode = ui::MobilePadMode::voice;
        s.keyboardPage = ui::KeyboardPage::letters;
        s.voiceToolHint = example.empty() ? std::nullopt : std::optional<std::string>(example);
        // The hint is what the user sees and practiceText is what practiceCommand quotes as the
        // reference, so both must hold the same example.
        s.practiceText = s.voiceToolHint;
        s.voiceResultText.clear();
        s.voicePrompt = std::string(label) + " 已准备好，按示例朗读";
        s.voicePromptIsError = false;
    });
    parts_.target.requestTargetInputFocus();
    context_.showAppSnack(std::string(label) + " 已准备好", false);
}

// Switches to a role, or back to plain voice input when none is given. It refuses during
// processing as well as recording, and false means nothing was changed. Unlike prepareVoiceTool,
// it leaves the tab, the keyboard and the focus where they are.
QCoro::Task<bool> VoiceTools::selectDesktopRole(std::optional<RoleToolSpec> role) {
    if (context_.state.dictation.recording() || context_.state.dictation.processing()) {
        context_.showAppSnack("请先结束当前语音任务", false);
        co_return false;
    }
    if (role)
        activateVoiceTool(role->action);
    else
        clearActiveVoiceTool();
    const std::string prompt = role ? std::string(role->title) + "已启用" : "语音输入就绪";
    context_.update([&](VoiceTypingHomeState& s) {
        s.voiceResultText.clear();
        s.voicePrompt = prompt;
        s.voicePromptIsError = false;
    });
    co_return true;
}

void VoiceTools::runTextTool(ToolAction action) {
    const std::optional<ToolWorkflow> workflow = toolWorkflow(action);
    if (!workflow) return;
    std::string message;
    // Choosing the active tool again turns it off. The first choice of translation shows its
    // activation hint, and the second shows "翻译模式已取消"; in both cases the voice page is prepared
    // afresh below.
    if (context_.state.activeVoiceTool == action) {
        clearActiveVoiceTool();
        message = workflow->title + "模式已取消";
    } else {
        activateVoiceTool(action);
        message = workflow->activationHint;
    }
    prepareVoiceTool(message);
}

QCoro::Task<> VoiceTools::showTranslationTargetSheet() {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    TranslationTargetDialogRequest request{.translateTo = context_.state.settings.translateTo};
    const std::optional<TranslationTargetDialogAnswer> answer = co_await context_.views.present(std::move(request));
    if (watch && answer) co_await saveTranslationTarget(answer->target);
}

QCoro::Task<> VoiceTools::saveTranslationTarget(std::string target) {
    const MountWatch watch = context_.watch();
    // Normalizing comes first so that the stored setting, the state and the label in the message
    // all agree on one value.
    const std::string normalized = normalizeTranslateTarget(target);
    AppSettings settings = context_.state.settings;
    settings.translateTo = normalized;
    // The store is written before the state, so if saving throws, the state keeps the old target.
    co_await context_.store.saveSettings(settings);
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.settings = std::move(settings); });
    context_.showAppSnack("翻译目标已设为" + std::string(translateTargetLabel(normalized)), false);
}

void VoiceTools::refreshVoiceInputHint() {
    const VoiceTypingHomeState& s = context_.state;
    const std::span<const std::string_view> examples =
        s.activeVoiceTool ? practiceExamples(*s.activeVoiceTool) : std::span<const std::string_view>();
    // With no active tool, or one without examples, any old example is removed and the general
    // hint index moves on, wrapping from 3 to 0.
    if (examples.empty()) {
        context_.update([](VoiceTypingHomeState& st) {
            st.voiceToolHint.reset();
            st.practiceText.reset();
            st.hintExampleIndex = (st.hintExampleIndex + 1) % 4;
        });
    } else {
        // The current example is the practice text, else the hint, else empty. It is copied into a
        // string because value_or returns a temporary that is gone after this statement.
        const std::string current(base::trimWhitespace(s.practiceText.value_or(s.voiceToolHint.value_or(""))));
        const auto found = std::find(examples.begin(), examples.end(), current);
        // Steps to the next example and wraps at the end: of three, index 2 goes to 0. Text that
        // matches none of them, including empty text, starts again at the first.
        const std::size_t next =
            found == examples.end() ? 0 : (static_cast<std::size_t>(found - examples.begin()) + 1) % examples.size();
        const std::string example(examples[next]);
        context_.update([&](VoiceTypingHomeState& st) {
            st.voiceToolHint = example;
            st.practiceText = example;
            st.voiceResultText.clear();
        });
    }
    parts_.target.requestTargetInputFocus();
}

}  // namespace orvane::app::controller
