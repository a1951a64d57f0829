// The sign-in screens' rules without a window: phone input, error texts, the
// send-code button, the password hint, the brand mark's labels and the masked
// Huawei number.
#pragma once

#include "app/ui/state/text_editing_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

class QQmlEngine;
class QJSEngine;

namespace orvane::app::ui {

// A phone field holds at most this many digits.
inline constexpr int kPhoneDigitLimit = 11;

// A field's text with its selection, before or after an edit.
struct FieldValue {
    QString text;
    TextSelection selection = TextSelection::collapsed(0);

    bool operator==(const FieldValue&) const = default;
};

// Only the digits 0 to 9 of `text`, the first kPhoneDigitLimit of them.
QString phoneDigits(const QString& text);

// What a phone field keeps of an edit (typed or pasted) from `before` to
// `after`: the digits, the selection moved with them. An edit that would go
// past the limit is cut after the limit, except that a full field with a
// caret keeps its old value, so a digit typed into the middle of a complete
// number does not push its last digit out.
FieldValue filterPhoneEdit(const FieldValue& before, const FieldValue& after);

// The text shown for what a page's service call threw: a service failure's
// message as it is; a failed Huawei channel call's message, trimmed; anything
// else by its text without a leading "Exception:", a leading
// "PlatformException(<code>, " and two trailing "null" fields with the
// closing parenthesis, trimmed.
QString cleanError(const std::exception_ptr& failure);
// The three removals of cleanError on a text form.
QString cleanErrorText(const QString& text);

// The send-code button: "发送中" while an action runs, "<n>秒后重发" while the
// cooldown counts, else the page's own label; it takes taps only when neither.
QString codeButtonLabel(bool busy, int secondsLeft, const QString& sendLabel);
bool codeButtonEnabled(bool busy, int secondsLeft);

// The new-password hint: one fixed sentence, a warning while the password
// has fewer than 8 UTF-16 units.
QString passwordHintText();
bool passwordHintIsWarning(const QString& password);

// The brand mark's accessible label, picked by the page's icon (a glyph
// name): the compact hero tells SMS sign-in apart, the desktop brand panel
// only the password reset.
QString heroBrandMarkLabel(const QString& pageIcon);
QString panelBrandMarkLabel(const QString& pageIcon);

// The read-only bound-phone field's value: the phone, or "未填写" when empty.
QString readonlyPhoneValue(const QString& phone);

// A Huawei-bound number as the quick sign-in shows it: a text holding "*" as
// it is; with 11 or more digits the last 11 as "138******78"; otherwise up to
// 6 characters as they are, a longer text as its first 3 characters,
// "******" and its last 2.
QString maskHuaweiPhone(const QString& text);
// The number the quick sign-in shows: the reported anonymous number when not
// blank, else the stored one; trimmed; empty stays empty, else masked.
QString shownHuaweiPhone(const QString& anonymousPhone, const QString& storedPhone);

// QML singleton: the rules the form controls bind to.
class AuthRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static AuthRules* create(QQmlEngine*, QJSEngine*) { return new AuthRules(); }

    Q_INVOKABLE QString codeButtonLabel(bool busy, int secondsLeft, const QString& sendLabel) const {
        return ui::codeButtonLabel(busy, secondsLeft, sendLabel);
    }
    Q_INVOKABLE bool codeButtonEnabled(bool busy, int secondsLeft) const {
        return ui::codeButtonEnabled(busy, secondsLeft);
    }
    Q_INVOKABLE QString passwordHintText() const { return ui::passwordHintText(); }
    Q_INVOKABLE bool passwordHintIsWarning(const QString& password) const {
        return ui::passwordHintIsWarning(password);
    }
    Q_INVOKABLE QString heroBrandMarkLabel(const QString& pageIcon) const { return ui::heroBrandMarkLabel(pageIcon); }
    Q_INVOKABLE QString panelBrandMarkLabel(const QString& pageIcon) const {
        return ui::panelBrandMarkLabel(pageIcon);
    }
};

}  // namespace orvane::app::ui
