// Tool cards of the tools page and their three groups.
#pragma once

#include <array>
#include <string_view>

#include "app/tool_action.h"

namespace orvane::app {

struct ToolSpec {
    std::string_view icon;  // icon name in the application's icon set
    std::string_view title;
    ToolAction action;
};

struct ToolGroup {
    std::string_view title;
    std::array<ToolSpec, 4> tools;
};

// "AI 工具", "效率工具", "学习工具", in page order.
inline constexpr std::array<ToolGroup, 3> kToolGroups = {{
    {"AI 工具",
     {{{"translate", "翻译", ToolAction::translate},
       {"record_voice_over", "同声传译", ToolAction::simultaneousInterpretation},
       {"mic_none", "语音速记", ToolAction::voiceNote},
       {"groups", "会议纪要", ToolAction::meetingMinutes}}}},
    {"效率工具",
     {{{"checklist", "待办提取", ToolAction::todoExtraction},
       {"summarize", "内容总结", ToolAction::summary},
       {"history", "历史记录", ToolAction::history},
       {"short_text", "常用短语", ToolAction::phrases}}}},
    {"学习工具",
     {{{"menu_book", "跟读练习", ToolAction::readingPractice},
       {"graphic_eq", "发音评测", ToolAction::pronunciationAssessment},
       {"book", "生词本", ToolAction::vocabulary},
       {"g_translate", "翻译记录", ToolAction::translationHistory}}}},
}};

}  // namespace orvane::app
