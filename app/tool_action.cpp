// Names of the tool and role values.
#include "app/tool_action.h"

namespace orvane::app {
namespace {

// In declaration order of ToolAction.
constexpr std::array<std::string_view, kToolActionCount> kToolActionNames = {
    "allTools",        "toolFilter",        "roles",
    "translate",       "simultaneousInterpretation",
    "voiceNote",       "meetingMinutes",    "todoExtraction",
    "summary",         "history",           "searchRecords",
    "phrases",         "readingPractice",   "pronunciationAssessment",
    "vocabulary",      "translationHistory", "roleWarmReply",
    "roleCustomerService", "roleMoments",   "roleXiaohongshu",
    "roleEmail",       "roleWorkReport",    "roleVideoScript",
    "roleCommandExpert",
};

}  // namespace

// The enum value is the index into the name table, so the table must follow the enum's order. Too
// few names would still compile and leave empty texts at the end. A value cast from outside 0 to
// 23 makes at() throw std::out_of_range.
std::string_view toolActionName(ToolAction action) { return kToolActionNames.at(static_cast<std::size_t>(action)); }

std::optional<ToolAction> toolActionFromName(std::string_view name) {
    for (std::size_t index = 0; index < kToolActionNames.size(); ++index) {
        // The matching position is the enum value: "translate" is found at index 3 and becomes
        // ToolAction::translate.
        if (kToolActionNames[index] == name) return static_cast<ToolAction>(index);
    }
    return std::nullopt;
}

}  // namespace orvane::app
