// The custom phrase editor: the phrase text and its optional letter code,
// checked on submit, closing with the trimmed record.
#pragma once

#include "app/ui/sheets/editor_form_model.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane::app::ui {

// What the code field keeps of typed or pasted text: the letters a to z and
// A to Z, at most 20 of them.
QString typedPhraseCode(const QString& text);

// The code the editor answers: trimmed, lower-cased, only a to z.
QString returnedPhraseCode(const QString& code);

class PhraseEditorModel : public EditorFormModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the editor")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder NOTIFY textChanged)
    Q_PROPERTY(int codeLimit READ codeLimit CONSTANT)

public:
    static constexpr int kCodeLimit = 20;

    // `editing`: the record's "text" and "code"; none for a new phrase.
    explicit PhraseEditorModel(std::optional<QVariantMap> editing, QObject* parent = nullptr);

    QString title() const;
    QString text() const { return text_; }
    void setText(const QString& text);
    QString code() const { return code_; }
    // Keeps only what typedPhraseCode keeps; always notifies, so a field
    // showing the dropped characters is set back.
    void setCode(const QString& code);
    // Offers the automatic code of the phrase typed so far.
    QString codePlaceholder() const;
    int codeLimit() const { return kCodeLimit; }

    // A blank text shows the error and keeps the editor open; otherwise asks
    // to close with {"text", "code"} (text trimmed, code as returnedPhraseCode).
    Q_INVOKABLE void submit();

signals:
    void textChanged();
    void codeChanged();

private:
    QString text_;
    QString code_;
};

}  // namespace orvane::app::ui
