// The role picker's tiles from the role table.
#include "app/ui/sheets/role_picker_model.h"

#include "app/role_tool_spec.h"

namespace orvane::app::ui {
namespace {

QString fromView(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

}  // namespace

QVariantList RolePickerModel::roles() const {
    QVariantList roles;
    for (const RoleToolSpec& spec : roleToolSpecs()) {
        roles.append(QVariantMap{{QStringLiteral("icon"), fromView(spec.icon)},
                                 {QStringLiteral("title"), fromView(spec.title)},
                                 {QStringLiteral("subtitle"), fromView(spec.subtitle)},
                                 {QStringLiteral("action"), fromView(toolActionName(spec.action))}});
    }
    return roles;
}

void RolePickerModel::choose(const QString& action) {
    const std::optional<ToolAction> chosen = toolActionFromName(action.toStdString());
    if (chosen && isRoleToolAction(*chosen)) emit closeRequested(action);
}

}  // namespace orvane::app::ui
