// The voice clean-up workflow and the roles' workflows.
#include "app/controller/tool_workflow.h"

#include "app/role_tool_spec.h"
#include "base/unicode_text.h"

namespace orvane::app::controller {

// Chooses the title, mode, command and hint that a dictation runs with. External mode is tested
// first and wins over an active tool; after that a role is built from its spec and the overrides,
// and another tool is looked up in the table the caller passes in.
ToolWorkflow voiceCleanupWorkflow() {
    return {"语音整理", WorkMode::dictate, "", "语音整理已开启，按快捷键开始说话，再按一次结束"};
}

std::optional<ToolWorkflow> roleWorkflow(ToolAction action, const std::map<std::string, std::string>& overrides) {
    const RoleToolSpec* role = roleToolSpecFor(action);
    if (role == nullptr) return std::nullopt;
    std::string command(role->prompt);
    if (const auto found = overrides.find(std::string(toolActionName(action))); found != overrides.end()) {
        // A blank override is treated like a missing one, so the built-in prompt copied above
        // stays in place.
        const std::string_view trimmed = base::trimWhitespace(found->second);
        if (!trimmed.empty()) command = std::string(trimmed);
    }
    return ToolWorkflow{std::string(role->title), role->workMode, std::move(command), std::string(role->activationHint)};
}

std::optional<ToolWorkflow> activeVoiceToolWorkflow(
    bool externalTargetMode, std::optional<ToolAction> activeTool, const std::map<std::string, std::string>& overrides,
    const std::function<std::optional<ToolWorkflow>(ToolAction)>& toolTable) {
    if (externalTargetMode) return voiceCleanupWorkflow();
    if (!activeTool) return std::nullopt;
    if (isRoleToolAction(*activeTool)) return roleWorkflow(*activeTool, overrides);
    // Calling an empty std::function throws, so a caller that passes no table gets no workflow
    // instead.
    return toolTable ? toolTable(*activeTool) : std::nullopt;
}

}  // namespace orvane::app::controller
