// What the two vocabulary editors share: a required first field whose
// error shows on a blank submit and goes once text is typed.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QString>

#include <optional>

namespace orvane::app::ui {

class EditorFormModel : public ClosingViewModel {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(bool showError READ showError NOTIFY showErrorChanged)

public:
    EditorFormModel(bool editing, QObject* parent) : ClosingViewModel(parent), editing_(editing) {}

    bool editing() const { return editing_; }
    bool showError() const { return showError_; }

signals:
    void showErrorChanged();

protected:
    // Call after each edit of the required field.
    void requiredFieldEdited(const QString& text);
    // The field's trimmed text, or none (and the error shown) when blank.
    std::optional<QString> requiredText(const QString& text);

private:
    void setShowError(bool shown);

    bool editing_;
    bool showError_ = false;
};

}  // namespace orvane::app::ui
