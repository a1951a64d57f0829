// The term editor's checks and its answer.
#include "app/ui/sheets/term_editor_model.h"

namespace orvane::app::ui {

// Holds a term and its hint, filled from the record being edited or left empty, and answers with
// both once the term passes requiredText. Only term edits are reported to requiredFieldEdited,
// since the hint has no check.
TermEditorModel::TermEditorModel(std::optional<QVariantMap> editing, QObject* parent)
    : EditorFormModel(editing.has_value(), parent) {
    if (editing) {
        term_ = editing->value(QStringLiteral("term")).toString();
        hint_ = editing->value(QStringLiteral("hint")).toString();
    }
}

QString TermEditorModel::title() const { return editing() ? QStringLiteral("编辑词条") : QStringLiteral("添加词条"); }

void TermEditorModel::setTerm(const QString& term) {
    if (term == term_) return;
    term_ = term;
    emit termChanged();
    requiredFieldEdited(term_);
}

void TermEditorModel::setHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    emit hintChanged();
}

void TermEditorModel::submit() {
    const std::optional<QString> term = requiredText(term_);
    if (!term) return;
    // The hint may be blank: one made of spaces goes out as an empty string.
    emit closeRequested(QVariantMap{{QStringLiteral("term"), *term}, {QStringLiteral("hint"), hint_.trimmed()}});
}

}  // namespace orvane::app::ui
