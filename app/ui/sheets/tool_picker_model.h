// The tool picker: every tool and role in four fixed groups; choosing one
// closes the sheet with the action's name.
#pragma once

#include "app/tool_action.h"
#include "app/ui/sheets/closing_view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <span>
#include <string_view>

namespace orvane::app::ui {

struct ToolSheetItem {
    std::string_view icon;
    std::string_view title;
    ToolAction action;
};

struct ToolSheetGroup {
    std::string_view title;
    std::span<const ToolSheetItem> items;
};

// The groups and their items, in the order the picker shows them.
std::span<const ToolSheetGroup> toolSheetGroups();

class ToolPickerModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the sheet")
    // Maps of "title" and "items" (maps of "icon", "title", "action").
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    using ClosingViewModel::ClosingViewModel;

    QVariantList groups() const;
    // Closes with `action` when it names an item of the picker.
    Q_INVOKABLE void choose(const QString& action);
};

}  // namespace orvane::app::ui
