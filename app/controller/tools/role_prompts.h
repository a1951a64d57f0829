// The user's own prompts for the built-in roles: which one a role sends, and
// saving or resetting it.
#pragma once

#include "app/controller/controller_context.h"
#include "app/role_tool_spec.h"

#include <QCoro/QCoroTask>

#include <string>

namespace orvane::app::controller {

// Thread use: the main thread. The override map is replaced by a new one at
// every change, never changed in place: the views hold copies of it.
class RolePrompts {
public:
    explicit RolePrompts(ControllerContext& context) : context_(context) {}

    // An override of only spaces counts as none.
    bool hasRolePromptOverride(const RoleToolSpec& role) const;
    // The trimmed override, else the built-in prompt.
    std::string roleCommandFor(const RoleToolSpec& role) const;
    // False, with the error "提示词不能为空", for a blank prompt. The built-in
    // prompt (after trimming) removes the override instead of storing it.
    QCoro::Task<bool> saveRolePrompt(RoleToolSpec role, std::string text);
    QCoro::Task<> resetRolePrompt(RoleToolSpec role);

private:
    QCoro::Task<> removeOverride(std::string roleId);

    ControllerContext& context_;
};

}  // namespace orvane::app::controller
