// The tools folder owns the voice tools and roles: what each does, the role
// prompts and what a tool hands to the next dictation.
//
// The tools and roles on the controller's side: what each tool action does,
// the tool, role and role-detail sheets, the active voice tool with the
// practice and text tools, the desktop role switch, the translation target
// and the rotation of the input's example hint.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/vocabulary/custom_phrases.h"
#include "app/controller/vocabulary/dictionary_terms.h"
#include "app/controller/history/history_actions.h"
#include "app/controller/tools/role_prompts.h"
#include "app/controller/dictation/target_input.h"
#include "app/controller/tools/tool_workflow.h"
#include "app/controller/views/view_assembly.h"
#include "app/role_tool_spec.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

struct VoiceToolParts {
    TargetInput& target;
    ViewAssembly& assembly;
    DictionaryTerms& dictionary;
    CustomPhrases& phrases;
    HistoryActions& history;
    RolePrompts& prompts;
};

// Thread use: the main thread.
class VoiceTools {
public:
    VoiceTools(ControllerContext& context, VoiceToolParts parts) : context_(context), parts_(parts) {}

    // Starts handleToolAction without waiting.
    void openTool(ToolAction action);
    // Refused while recording; otherwise the action's row. Completes when
    // the sheet or page it opens has closed; tab changes and preparations
    // complete at once.
    QCoro::Task<> handleToolAction(ToolAction action);
    // The workflow `action` hands to the next dictation, from the state now.
    std::optional<ToolWorkflow> toolWorkflow(ToolAction action) const;

    QCoro::Task<> showToolPickerSheet();
    QCoro::Task<> showRolePickerSheet();
    QCoro::Task<> showRoleDetailSheet(RoleToolSpec role);

    // The desktop role switch: none clears the active tool. False while a
    // dictation records or processes.
    QCoro::Task<bool> selectDesktopRole(std::optional<RoleToolSpec> role);

    // A text tool's voice mode on, or off when it is already on.
    void runTextTool(ToolAction action);
    QCoro::Task<> showTranslationTargetSheet();
    QCoro::Task<> saveTranslationTarget(std::string target);
    void refreshVoiceInputHint();

private:
    void runRoleTextTool(ToolAction action);
    void activateVoiceTool(ToolAction action);
    void clearActiveVoiceTool();
    void prepareVoiceTool(const std::string& message);
    void preparePracticeTool(ToolAction action, std::string_view label);
    void showRoleDetailAfterNextFrame(ToolAction roleAction);
    RoleDetailSheetRequest roleDetailRequest(const RoleToolSpec& role);

    ControllerContext& context_;
    VoiceToolParts parts_;
};

}  // namespace orvane::app::controller
