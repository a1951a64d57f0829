// The dictionary term editor: the term and its reading or note, checked on
// submit, closing with the trimmed record.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane::app::ui {

class TermEditorModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the editor")
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY termChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(bool showError READ showError NOTIFY showErrorChanged)

public:
    // `editing`: the record's "term" and "hint"; none for a new term.
    explicit TermEditorModel(std::optional<QVariantMap> editing, QObject* parent = nullptr);

    bool editing() const { return editing_; }
    QString title() const;
    QString term() const { return term_; }
    void setTerm(const QString& term);
    QString hint() const { return hint_; }
    void setHint(const QString& hint);
    bool showError() const { return showError_; }

    // A blank term shows the error and keeps the editor open; otherwise
    // asks to close with {"term", "hint"}, both trimmed.
    Q_INVOKABLE void submit();

signals:
    void termChanged();
    void hintChanged();
    void showErrorChanged();

private:
    void setShowError(bool shown);

    bool editing_;
    QString term_;
    QString hint_;
    bool showError_ = false;
};

}  // namespace orvane::app::ui
