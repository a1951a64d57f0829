// The phrase editor's code rules, checks and answer.
#include "app/ui/sheets/phrase_editor_model.h"

#include "app/services/store/local_store.h"

namespace orvane::app::ui {
namespace {

// Holds a phrase and its letter code while they are edited, and closes with a map once the text
// passes the required check. Loaded and typed codes both go through typedPhraseCode, which keeps
// the case and caps the length; lower-casing waits until submit, through returnedPhraseCode. A
// text edit is stored and announced first, then reported to the base form through
// requiredFieldEdited.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

QString typedPhraseCode(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        // The cap counts kept letters, not characters read: "a1b2" gives "ab", and the digits use
        // up none of the 20.
        if (kept.size() == PhraseEditorModel::kCodeLimit) break;
        if (isAsciiLetter(c)) kept.append(c);
    }
    return kept;
}

QString returnedPhraseCode(const QString& code) {
    QString kept;
    // Lower-casing has to come before the test below, which would otherwise drop capitals: "Ab"
    // gives "ab", not "b".
    for (const QChar c : code.trimmed().toLower()) {
        if (c >= u'a' && c <= u'z') kept.append(c);
    }
    return kept;
}

PhraseEditorModel::PhraseEditorModel(std::optional<QVariantMap> editing, QObject* parent)
    : EditorFormModel(editing.has_value(), parent) {
    if (editing) {
        text_ = editing->value(QStringLiteral("text")).toString();
        code_ = typedPhraseCode(editing->value(QStringLiteral("code")).toString());
    }
}

QString PhraseEditorModel::title() const {
    return editing() ? QStringLiteral("编辑常用语") : QStringLiteral("添加常用语");
}

void PhraseEditorModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    requiredFieldEdited(text_);
}

void PhraseEditorModel::setCode(const QString& code) {
    code_ = typedPhraseCode(code);
    emit codeChanged();
}

QString PhraseEditorModel::codePlaceholder() const {
    const std::string automatic = LocalStore::automaticPhraseShortcutCode(text_.trimmed().toStdString());
    // Without an automatic code to show, the general wording stands in, so the hint never ends in
    // a gap.
    if (automatic.empty()) return QStringLiteral("留空后自动使用拼音首字母");
    return QStringLiteral("留空后自动使用 ") + QString::fromStdString(automatic);
}

void PhraseEditorModel::submit() {
    const std::optional<QString> text = requiredText(text_);
    if (!text) return;
    emit closeRequested(QVariantMap{{QStringLiteral("text"), *text}, {QStringLiteral("code"), returnedPhraseCode(code_)}});
}

}  // namespace orvane::app::ui
