// The update dialog's buttons.
#include "app/ui/pages/version_update_dialog_model.h"

namespace orvane::app::ui {

VersionUpdateDialogModel::VersionUpdateDialogModel(Texts texts, Press press, QObject* parent)
    : QObject(parent), texts_(std::move(texts)), press_(std::move(press)) {}

// A disabled primary does nothing even when reached some other way.
void VersionUpdateDialogModel::pressPrimary() {
    if (primaryEnabled() && press_) press_(Button::primary);
}

void VersionUpdateDialogModel::pressSecondary() {
    if (!secondaryLabel().isEmpty() && press_) press_(Button::secondary);
}

}  // namespace orvane::app::ui
