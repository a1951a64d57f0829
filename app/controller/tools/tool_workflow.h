// What a voice tool or role hands to the next dictation, and which one the
// next dictation takes.
#pragma once

#include "app/controller/voice_typing_home_state.h"
#include "app/tool_action.h"
#include "app/work_mode.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The examples a practice tool offers, in order; empty for other tools.
std::span<const std::string_view> practiceExamples(ToolAction action);

// `base`, followed by "\n\n参考原文：" and the reference when there is one:
// the in-app input's trimmed text, else the trimmed practice text.
std::string practiceCommand(std::string_view base, const VoiceTypingHomeState& state);

// The workflow `action` hands to a dictation: a role's, a row of the tool
// table, or none. Practice commands are computed from `state` at the call.
std::optional<ToolWorkflow> toolWorkflow(ToolAction action, const VoiceTypingHomeState& state);

// The next dictation's workflow: in external mode the voice clean-up one,
// even over an active tool; otherwise the active tool's; otherwise none.
std::optional<ToolWorkflow> activeVoiceToolWorkflow(const VoiceTypingHomeState& state);

}  // namespace orvane::app::controller
