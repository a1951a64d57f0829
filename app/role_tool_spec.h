// The eight built-in writing roles: what each shows, and the prompt it sends
// with the next dictation.
#pragma once

#include <array>
#include <string_view>

#include "app/tool_action.h"
#include "app/work_mode.h"

namespace orvane::app {

struct RoleToolSpec {
    std::string_view icon;         // icon name in the application's icon set
    std::string_view title;        // tiles and the active tool's title
    std::string_view subtitle;     // one line under the title
    std::string_view description;  // when to use the role (detail sheet)
    std::string_view example;      // a sample request, "比如：..."
    ToolAction action;             // its name keys the user's prompt override
    WorkMode workMode;             // edit for every role
    std::string_view prompt;       // default command sent with the dictation
    std::string_view activationHint;  // status line when the role is switched on
};

// The role table, in the one order every role list uses.
const std::array<RoleToolSpec, 8>& roleToolSpecs();

// The role entry of `action`; nullptr for the tools (and for none).
const RoleToolSpec* roleToolSpecFor(ToolAction action);

bool isRoleToolAction(ToolAction action);

}  // namespace orvane::app
