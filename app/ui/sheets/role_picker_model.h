// The role picker: the eight built-in roles in table order; choosing one
// closes the sheet with the role's action name.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class RolePickerModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the sheet")
    // Maps of "icon", "title", "subtitle" and "action".
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)

public:
    using ClosingViewModel::ClosingViewModel;

    QVariantList roles() const;
    // Closes with `action` when it names a role.
    Q_INVOKABLE void choose(const QString& action);
};

}  // namespace orvane::app::ui
