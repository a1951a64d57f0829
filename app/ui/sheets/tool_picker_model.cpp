// The tool picker's table.
#include "app/ui/sheets/tool_picker_model.h"

#include "base/qt/utf8_text.h"

#include <array>

namespace orvane::app::ui {
namespace {

// Builds the picker's groups from constant tables and accepts a choice only when it matches one of
// their items. Each item ties an icon and a title to a ToolAction; the action's name, not the
// title, goes to the view in groups() and comes back to choose(). A group holds only a span over
// its item array, so the arrays need static storage and must be defined before kGroups.
constexpr std::array kAiTools{
    ToolSheetItem{"translate", "翻译", ToolAction::translate},
    ToolSheetItem{"record_voice_over", "同声传译", ToolAction::simultaneousInterpretation},
    ToolSheetItem{"content_paste", "语音速记", ToolAction::voiceNote},
    ToolSheetItem{"note_alt", "会议纪要", ToolAction::meetingMinutes},
};
constexpr std::array kRoles{
    ToolSheetItem{"favorite", "高情商回复", ToolAction::roleWarmReply},
    ToolSheetItem{"support_agent", "客服回复", ToolAction::roleCustomerService},
    ToolSheetItem{"photo_camera", "高赞朋友圈", ToolAction::roleMoments},
    ToolSheetItem{"sell", "小红书种草", ToolAction::roleXiaohongshu},
    ToolSheetItem{"alternate_email", "邮件助理", ToolAction::roleEmail},
    ToolSheetItem{"work_history", "职场汇报", ToolAction::roleWorkReport},
    ToolSheetItem{"slow_motion_video", "短视频口播", ToolAction::roleVideoScript},
    ToolSheetItem{"terminal", "命令助手", ToolAction::roleCommandExpert},
};
constexpr std::array kEfficiency{
    ToolSheetItem{"checklist", "待办提取", ToolAction::todoExtraction},
    ToolSheetItem{"article", "内容总结", ToolAction::summary},
    ToolSheetItem{"history", "历史记录", ToolAction::history},
    ToolSheetItem{"sticky_note_2", "常用短语", ToolAction::phrases},
};
constexpr std::array kLearning{
    ToolSheetItem{"menu_book", "跟读练习", ToolAction::readingPractice},
    ToolSheetItem{"mic", "发音评测", ToolAction::pronunciationAssessment},
    ToolSheetItem{"fit_screen", "生词本", ToolAction::vocabulary},
    ToolSheetItem{"receipt", "翻译记录", ToolAction::translationHistory},
};
// Each span takes its length from its array, so an item added above appears in the picker without
// a change here.
constexpr std::array kGroups{
    ToolSheetGroup{"AI 工具", kAiTools},
    ToolSheetGroup{"角色", kRoles},
    ToolSheetGroup{"效率工具", kEfficiency},
    ToolSheetGroup{"学习工具", kLearning},
};

}  // namespace

// The span points into static storage and stays valid for the whole run, so callers need not copy
// the groups.
std::span<const ToolSheetGroup> toolSheetGroups() { return kGroups; }

// Builds a fresh nested list on each call, copying the table's text into QStrings, so the view
// holds nothing that points into the tables.
QVariantList ToolPickerModel::groups() const {
    QVariantList groups;
    for (const ToolSheetGroup& group : kGroups) {
        QVariantList items;
        for (const ToolSheetItem& item : group.items) {
            items.append(QVariantMap{{QStringLiteral("icon"), base::qStringFromUtf8(item.icon)},
                                     {QStringLiteral("title"), base::qStringFromUtf8(item.title)},
                                     {QStringLiteral("action"), base::qStringFromUtf8(toolActionName(item.action))}});
        }
        groups.append(QVariantMap{{QStringLiteral("title"), base::qStringFromUtf8(group.title)},
                                  {QStringLiteral("items"), items}});
    }
    return groups;
}

void ToolPickerModel::choose(const QString& action) {
    // Searching the tables, rather than parsing the name, also turns down a known action that no
    // group lists.
    for (const ToolSheetGroup& group : kGroups) {
        for (const ToolSheetItem& item : group.items) {
            if (base::qStringFromUtf8(toolActionName(item.action)) == action) {
                emit closeRequested(action);
                // Leaves both loops at the first match, so one choice closes the sheet once even
                // if an action were listed in two groups.
                return;
            }
        }
    }
}

}  // namespace orvane::app::ui
