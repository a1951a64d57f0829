// The tool table, the voice clean-up workflow and the roles' workflows.
#include "app/controller/tools/tool_workflow.h"

#include "app/role_tool_spec.h"
#include "base/unicode_text.h"

namespace orvane::app::controller {
namespace {

// Maps a tool action to the title, mode, command and hint of the dictation it starts. toolWorkflow
// sends roles to roleWorkflow and reads other tools from its switch, where the two practice tools
// get a command built from the current input or example. activeVoiceToolWorkflow sits on top and
// decides whether the voice clean-up workflow or the active tool applies. The functions only read
// the state they are given.
constexpr std::array<std::string_view, 3> kReadingPracticeExamples = {
    "明天下午三点开会，我稍后把地址发给你。",
    "今天的重点是确认需求、排查风险，并把后续计划同步给团队。",
    "请帮我整理一下刚才的内容，提取重点和待办事项。",
};

constexpr std::array<std::string_view, 3> kPronunciationExamples = {
    "The quick brown fox jumps over the lazy dog.",
    "AI voice input makes daily communication easier.",
    "请清晰、自然地读出这句话，注意停顿和语速。",
};

constexpr std::string_view kReadingPracticeBase =
    "请根据参考原文，对用户跟读内容做简短反馈。指出是否基本一致，列出明显漏读、错读或卡顿问题，"
    "最后给一句鼓励和一条改进建议。不要长篇解释。";
constexpr std::string_view kPronunciationBase =
    "请根据参考原文，对用户朗读内容做发音评测。用简短中文反馈准确度、流畅度、漏读或错读点，"
    "并给一条下一次练习建议。不要输出复杂评分表。";

// Copies the title and hint, so the workflow owns all its text and doesn't depend on the views
// passed in.
ToolWorkflow row(std::string_view title, WorkMode mode, std::string command, std::string_view hint) {
    return {std::string(title), mode, std::move(command), std::string(hint)};
}

}  // namespace

ToolWorkflow voiceCleanupWorkflow() {
    return {"语音整理", WorkMode::dictate, "", "语音整理已开启，按快捷键开始说话，再按一次结束"};
}

std::optional<ToolWorkflow> roleWorkflow(ToolAction action, const std::map<std::string, std::string>& overrides) {
    const RoleToolSpec* role = roleToolSpecFor(action);
    if (role == nullptr) return std::nullopt;
    std::string command(role->prompt);
    if (const auto found = overrides.find(std::string(toolActionName(action))); found != overrides.end()) {
        const std::string_view trimmed = base::trimWhitespace(found->second);
        // The override replaces the prompt only when something is left after trimming, so a role
        // doesn't end up with a blank command because of it.
        if (!trimmed.empty()) command = std::string(trimmed);
    }
    // Roles rewrite in edit mode whatever their own entry says.
    return ToolWorkflow{std::string(role->title), WorkMode::edit, std::move(command),
                        std::string(role->activationHint)};
}

// The spans refer to constants that live as long as the program, so callers may keep them. Callers
// that index into the result must first rule out the empty one.
std::span<const std::string_view> practiceExamples(ToolAction action) {
    if (action == ToolAction::readingPractice) return kReadingPracticeExamples;
    if (action == ToolAction::pronunciationAssessment) return kPronunciationExamples;
    return {};
}

std::string practiceCommand(std::string_view base, const VoiceTypingHomeState& state) {
    // The text needs a named local because reference is only a view into it.
    const std::string typed = state.inputController.text().toStdString();
    std::string_view reference = base::trimWhitespace(typed);
    // Typed text wins over the practice example. With an input of only spaces and practice text
    // "今天", the command ends in "参考原文：今天"; with both blank it is just the base.
    if (reference.empty() && state.practiceText) reference = base::trimWhitespace(*state.practiceText);
    std::string command(base);
    if (!reference.empty()) command.append("\n\n参考原文：").append(reference);
    return command;
}

std::optional<ToolWorkflow> toolWorkflow(ToolAction action, const VoiceTypingHomeState& state) {
    // Roles are taken out first, so the switch below needs rows only for the other tools.
    if (isRoleToolAction(action)) return roleWorkflow(action, state.rolePromptOverrides);
    switch (action) {
        case ToolAction::translate:
            return row("翻译", WorkMode::translate, "", "翻译模式已开启，点击麦克风说出要翻译的内容，再次点击结束");
        case ToolAction::simultaneousInterpretation:
            // Shares translate mode with the plain translation tool, but adds a command about
            // style where that one leaves it empty.
            return row("同声传译", WorkMode::translate, "将内容翻译成适合现场表达的简洁译文。",
                       "同声传译模式已开启，点击麦克风开始说话，再次点击结束");
        case ToolAction::meetingMinutes:
            return row("会议纪要", WorkMode::edit, "请把语音内容整理成清晰的会议纪要，包含结论、讨论点和后续行动。",
                       "会议纪要模式已开启，点击麦克风开始记录会议内容，再次点击结束");
        case ToolAction::todoExtraction:
            return row("待办提取", WorkMode::edit, "请从语音内容中提取待办事项，保留负责人、时间和优先级。",
                       "待办提取模式已开启，点击麦克风说出要整理的内容，再次点击结束");
        case ToolAction::summary:
            return row("内容总结", WorkMode::edit, "请总结语音内容，保留重点、结论和下一步。",
                       "内容总结模式已开启，点击麦克风说出要总结的内容，再次点击结束");
        case ToolAction::readingPractice:
            // Built anew at each call, so it picks up the example that preparePracticeTool or
            // refreshVoiceInputHint stored, or whatever the user has typed since.
            return row("跟读练习", WorkMode::edit, practiceCommand(kReadingPracticeBase, state),
                       "跟读练习模式已开启，按示例朗读，再次点击麦克风结束");
        case ToolAction::pronunciationAssessment:
            return row("发音评测", WorkMode::edit, practiceCommand(kPronunciationBase, state),
                       "发音评测模式已开启，按示例朗读，再次点击麦克风结束");
        // Actions without a row, such as history or voiceNote, have no workflow; activateVoiceTool
        // relies on this to refuse them.
        default: return std::nullopt;
    }
}

std::optional<ToolWorkflow> activeVoiceToolWorkflow(const VoiceTypingHomeState& state) {
    if (state.dictation.externalTargetMode()) return voiceCleanupWorkflow();
    if (!state.activeVoiceTool) return std::nullopt;
    return toolWorkflow(*state.activeVoiceTool, state);
}

}  // namespace orvane::app::controller
