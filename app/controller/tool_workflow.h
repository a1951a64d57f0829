// What a voice tool or role hands to the next dictation, and which one the
// next dictation takes.
#pragma once

#include "app/tool_action.h"
#include "app/work_mode.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvane::app::controller {

struct ToolWorkflow {
    std::string title;
    WorkMode mode = WorkMode::dictate;
    std::string command;
    std::string activationHint;
    bool operator==(const ToolWorkflow&) const = default;
};

// The workflow of a dictation the voice shortcut starts for another application.
ToolWorkflow voiceCleanupWorkflow();

// A role's workflow: its title, edit mode, the user's prompt override (keyed
// by the role's action name) or else its built-in prompt. None for a tool
// that is not a role.
std::optional<ToolWorkflow> roleWorkflow(ToolAction action, const std::map<std::string, std::string>& overrides);

// The next dictation's workflow: in external mode the voice clean-up one;
// otherwise the active tool's (roles here, other tools from `toolTable`);
// otherwise none.
std::optional<ToolWorkflow> activeVoiceToolWorkflow(
    bool externalTargetMode, std::optional<ToolAction> activeTool,
    const std::map<std::string, std::string>& overrides,
    const std::function<std::optional<ToolWorkflow>(ToolAction)>& toolTable);

}  // namespace orvane::app::controller
