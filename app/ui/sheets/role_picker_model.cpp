// The role picker's tiles from the role table.
#include "app/ui/sheets/role_picker_model.h"

#include "app/role_tool_spec.h"
#include "base/qt/utf8_text.h"

namespace orvane::app::ui {

// Turns the role table into maps for the view and checks a chosen action before closing with it.
// The name that roles() hands out through toolActionName is the one choose() reads back through
// toolActionFromName.
QVariantList RolePickerModel::roles() const {
    QVariantList roles;
    for (const RoleToolSpec& spec : roleToolSpecs()) {
        roles.append(QVariantMap{{QStringLiteral("icon"), base::qStringFromUtf8(spec.icon)},
                                 {QStringLiteral("title"), base::qStringFromUtf8(spec.title)},
                                 {QStringLiteral("subtitle"), base::qStringFromUtf8(spec.subtitle)},
                                 {QStringLiteral("action"), base::qStringFromUtf8(toolActionName(spec.action))}});
    }
    return roles;
}

void RolePickerModel::choose(const QString& action) {
    const std::optional<ToolAction> chosen = toolActionFromName(action.toStdString());
    // A name can be a known action without being a role, so both tests must hold; otherwise
    // nothing is emitted.
    if (chosen && isRoleToolAction(*chosen)) emit closeRequested(action);
}

}  // namespace orvane::app::ui
