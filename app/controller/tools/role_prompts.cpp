// Role prompt overrides: lookup, save and reset.
#include "app/controller/tools/role_prompts.h"

#include "base/unicode_text.h"

namespace orvane::app::controller {
namespace {

// Looks up, saves and removes the user's own role prompts, keyed by the role's action name. Reads
// go through trimmedOverride on the home state's map; writes go to the store first and then swap
// in a changed copy of that map. Saving the built-in text ends in removeOverride, the same path a
// reset takes.
std::string roleIdOf(const RoleToolSpec& role) { return std::string(toolActionName(role.action)); }

// The returned view points into the string held by the map, so it must be used or copied before
// the map is replaced.
std::string_view trimmedOverride(const VoiceTypingHomeState& state, const RoleToolSpec& role) {
    const auto found = state.rolePromptOverrides.find(roleIdOf(role));
    if (found == state.rolePromptOverrides.end()) return {};
    return base::trimWhitespace(found->second);
}

}  // namespace

bool RolePrompts::hasRolePromptOverride(const RoleToolSpec& role) const {
    return !trimmedOverride(context_.state, role).empty();
}

std::string RolePrompts::roleCommandFor(const RoleToolSpec& role) const {
    const std::string_view own = trimmedOverride(context_.state, role);
    return std::string(own.empty() ? role.prompt : own);
}

QCoro::Task<bool> RolePrompts::saveRolePrompt(RoleToolSpec role, std::string text) {
    const std::string prompt(base::trimWhitespace(text));
    if (prompt.empty()) {
        context_.showAppError("提示词不能为空", true);
        co_return false;
    }
    if (prompt == base::trimWhitespace(role.prompt)) {
        co_await removeOverride(roleIdOf(role));
        co_return true;
    }
    const MountWatch watch = context_.watch();
    const std::string roleId = roleIdOf(role);
    co_await context_.store.saveRolePromptOverride(roleId, prompt);
    // The watch is taken before the wait and tested after it, so the state is left alone if it no
    // longer holds. The answer is still true because the store has already finished saving.
    if (!watch) co_return true;
    std::map<std::string, std::string> overrides = context_.state.rolePromptOverrides;
    overrides[roleId] = prompt;
    context_.update([&](VoiceTypingHomeState& s) { s.rolePromptOverrides = std::move(overrides); });
    context_.showAppSnack("已保存提示词", false);
    co_return true;
}

QCoro::Task<> RolePrompts::resetRolePrompt(RoleToolSpec role) { co_await removeOverride(roleIdOf(role)); }

QCoro::Task<> RolePrompts::removeOverride(std::string roleId) {
    const MountWatch watch = context_.watch();
    co_await context_.store.clearRolePromptOverride(roleId);
    if (!watch) co_return;
    // The map is copied after the wait, not before, so a change made to another role in the
    // meantime is kept. Erasing an id that has no entry does nothing.
    std::map<std::string, std::string> overrides = context_.state.rolePromptOverrides;
    overrides.erase(roleId);
    context_.update([&](VoiceTypingHomeState& s) { s.rolePromptOverrides = std::move(overrides); });
    context_.showAppSnack("已恢复默认提示词", false);
}

}  // namespace orvane::app::controller
