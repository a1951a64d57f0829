// One field of a sign-in form: its text (the page's), whether it is masked,
// the input rule its text obeys and the on-screen keyboard requests while it
// has the focus.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include "app/ui/pages/keyboard_request_retries.h"
#include "base/scheduler.h"
#endif
#include "app/ui/pages/auth_rules.h"
#include "app/ui/state/text_editing_model.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>

namespace orvane::app::ui {

// A masked field hides its text with the toolkit's password echo, so the
// input method and accessibility clients are told it is secret and it
// cannot be copied out; the eye button shows it, keeping it marked
// sensitive and out of the input method's predictions. The text model
// always holds the real text.
//
// Thread use: the GUI thread.
class AuthTextFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each form page makes its fields")
    Q_PROPERTY(TextEditingModel* editing READ editing CONSTANT)
    // The field's text input, for its focus (set by the view).
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(bool masked READ masked CONSTANT)
    Q_PROPERTY(bool textHidden READ textHidden NOTIFY textHiddenChanged)
    Q_PROPERTY(int inputMethodHints READ inputMethodHints NOTIFY textHiddenChanged)
    Q_PROPERTY(int enterKeyType READ enterKeyType CONSTANT)
    Q_PROPERTY(QString visibilityIcon READ visibilityIcon NOTIFY textHiddenChanged)
    Q_PROPERTY(QString visibilityTooltip READ visibilityTooltip NOTIFY textHiddenChanged)

public:
    enum class Masking : std::uint8_t { plain, masked };
    enum class Keyboard : std::uint8_t { text, phone, number };
    // What the field keeps of an edit from `before` to `after`; the model
    // applies it to every change, typed or pasted.
    using InputRule = std::function<FieldValue(const FieldValue& before, const FieldValue& after)>;
    using KeyboardRequest = std::function<void()>;

    struct Options {
        Masking masking = Masking::plain;
        Keyboard keyboard = Keyboard::text;
        InputRule inputRule;  // none: any text
    };

    AuthTextFieldModel(Options options, base::Scheduler& scheduler, KeyboardRequest requestKeyboard,
                       QObject* parent = nullptr);

    TextEditingModel* editing() { return &editing_; }
    QString text() const { return editing_.text(); }
    void setText(const QString& text) { editing_.setText(text); }
    void clear() { editing_.clear(); }

    QQuickItem* field() const { return field_; }
    void setField(QQuickItem* field);

    bool masked() const { return options_.masking == Masking::masked; }
    bool textHidden() const { return masked() && hidden_; }
    int inputMethodHints() const;
    int enterKeyType() const;
    QString visibilityIcon() const;
    QString visibilityTooltip() const;

    // The eye button.
    Q_INVOKABLE void toggleTextHidden();
    // A tap into the input: the keyboard is asked for again.
    Q_INVOKABLE void tapped();

signals:
    void fieldChanged();
    void textHiddenChanged();

private:
    void applyInputRule();
    void rememberSelection();
    void focusChanged(bool focused);
    // Attempt 0 after the next drawn frame, replacing any chain under way.
    void showKeyboardSoon();
    bool fieldHasFocus() const;

    Options options_;
    TextEditingModel editing_;
    FieldValue accepted_;  // the last value the rule let through
    QPointer<QQuickItem> field_;
    QMetaObject::Connection focusConnection_;
    bool hidden_ = true;
    std::uint64_t keyboardGeneration_ = 0;  // a newer request drops the one waiting for its frame
    KeyboardRequestRetries keyboard_;
};

}  // namespace orvane::app::ui
