// The required field's error.
#include "app/ui/sheets/editor_form_model.h"

namespace orvane::app::ui {

// Drives the required field's error flag: a blank submit raises it, and an edit that leaves
// non-blank text lowers it. Typing only spaces keeps a raised error showing.
void EditorFormModel::requiredFieldEdited(const QString& text) {
    if (!text.trimmed().isEmpty()) setShowError(false);
}

std::optional<QString> EditorFormModel::requiredText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    setShowError(true);
    return std::nullopt;
}

void EditorFormModel::setShowError(bool shown) {
    // Repeated blank submits notify the view once.
    if (shown == showError_) return;
    showError_ = shown;
    emit showErrorChanged();
}

}  // namespace orvane::app::ui
