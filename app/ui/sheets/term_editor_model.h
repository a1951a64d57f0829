// The dictionary term editor: the term and its reading or note, checked on
// submit, closing with the trimmed record.
#pragma once

#include "app/ui/sheets/editor_form_model.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane::app::ui {

class TermEditorModel : public EditorFormModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the editor")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY termChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)

public:
    // `editing`: the record's "term" and "hint"; none for a new term.
    explicit TermEditorModel(std::optional<QVariantMap> editing, QObject* parent = nullptr);

    QString title() const;
    QString term() const { return term_; }
    void setTerm(const QString& term);
    QString hint() const { return hint_; }
    void setHint(const QString& hint);

    // A blank term shows the error and keeps the editor open; otherwise
    // asks to close with {"term", "hint"}, both trimmed.
    Q_INVOKABLE void submit();

signals:
    void termChanged();
    void hintChanged();

private:
    QString term_;
    QString hint_;
};

}  // namespace orvane::app::ui
