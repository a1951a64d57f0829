// The tools and roles a view can open. The value names are stored and
// exchanged as texts (role prompt overrides are keyed by them), so renaming
// a value orphans what users saved.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvane::app {

// Sixteen tools, then the eight roles (indexes 16 to 23).
enum class ToolAction {
    allTools,
    toolFilter,
    roles,
    translate,
    simultaneousInterpretation,
    voiceNote,
    meetingMinutes,
    todoExtraction,
    summary,
    history,
    searchRecords,
    phrases,
    readingPractice,
    pronunciationAssessment,
    vocabulary,
    translationHistory,
    roleWarmReply,
    roleCustomerService,
    roleMoments,
    roleXiaohongshu,
    roleEmail,
    roleWorkReport,
    roleVideoScript,
    roleCommandExpert,
};

inline constexpr std::size_t kToolActionCount = 24;

// The value's name, for example "roleWarmReply".
std::string_view toolActionName(ToolAction action);

// The value of exactly this name; none for any other text.
std::optional<ToolAction> toolActionFromName(std::string_view name);

}  // namespace orvane::app
