// The field's masking, input rule and keyboard requests.
#include "app/ui/pages/auth_text_field_model.h"

#include "app/ui/next_frame.h"

#include <QQuickWindow>

namespace orvane::app::ui {

// Keeps a form field's text within its input rule and asks for the on-screen keyboard while the
// field has the focus. Each text change goes through the rule, and the result is both remembered
// as the next edit's starting point and written back if it differs. Focus gains and taps wait for
// a drawn frame before the keyboard retries start, and losing the focus cancels both stages.
// Without a rule, neither text signal is connected and any text stands.
AuthTextFieldModel::AuthTextFieldModel(Options options, base::Scheduler& scheduler, KeyboardRequest requestKeyboard,
                                       QObject* parent)
    : QObject(parent), options_(std::move(options)), keyboard_(scheduler, std::move(requestKeyboard)) {
    if (!options_.inputRule) return;
    connect(&editing_, &TextEditingModel::textChanged, this, &AuthTextFieldModel::applyInputRule);
    connect(&editing_, &TextEditingModel::selectionChanged, this, &AuthTextFieldModel::rememberSelection);
}

// A change of text arrives with its new selection already in the model.
void AuthTextFieldModel::applyInputRule() {
    const FieldValue after{editing_.text(), editing_.selection()};
    const FieldValue kept = options_.inputRule(accepted_, after);
    // Set first: writing the kept value back comes here again, and lets it through.
    accepted_ = kept;
    // Going from "138" to "138-" under the phone rule keeps "138"; the write-back then finds kept
    // and after equal and stops. A rule must therefore leave its own output unchanged.
    if (kept != after) editing_.setValue(kept.text, kept.selection);
}

void AuthTextFieldModel::rememberSelection() {
    // Only selections over accepted text are recorded. One that belongs to text the rule has not
    // seen would falsify the next `before`, whose caret decides whether a full phone field refuses
    // an edit.
    if (editing_.text() == accepted_.text) accepted_.selection = editing_.selection();
}

void AuthTextFieldModel::setField(QQuickItem* field) {
    if (field_ == field) return;
    // Otherwise the previous item's focus changes would keep driving this model's keyboard.
    disconnect(focusConnection_);
    field_ = field;
    if (field != nullptr) {
        focusConnection_ = connect(field, &QQuickItem::activeFocusChanged, this, &AuthTextFieldModel::focusChanged);
        // An item that already has the focus emits no change signal, so the request is made here.
        if (field->hasActiveFocus()) showKeyboardSoon();
    }
    emit fieldChanged();
}

int AuthTextFieldModel::inputMethodHints() const {
    Qt::InputMethodHints hints;
    if (options_.keyboard == Keyboard::phone) hints |= Qt::ImhDialableCharactersOnly;
    if (options_.keyboard == Keyboard::number) hints |= Qt::ImhDigitsOnly;
    if (masked()) {
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        if (hidden_) hints |= Qt::ImhHiddenText;
    }
    return static_cast<int>(hints);
}

int AuthTextFieldModel::enterKeyType() const { return masked() ? Qt::EnterKeyDone : Qt::EnterKeyNext; }

// The icon and tooltip say what a press will do.
QString AuthTextFieldModel::visibilityIcon() const {
    return textHidden() ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
}

QString AuthTextFieldModel::visibilityTooltip() const {
    return textHidden() ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码");
}

void AuthTextFieldModel::toggleTextHidden() {
    if (!masked()) return;
    hidden_ = !hidden_;
    emit textHiddenChanged();
}

void AuthTextFieldModel::tapped() {
    if (field_ == nullptr) return;
    if (!field_->hasActiveFocus()) {
        // Gaining the focus asks for the keyboard.
        field_->forceActiveFocus(Qt::MouseFocusReason);
        return;
    }
    showKeyboardSoon();
}

void AuthTextFieldModel::focusChanged(bool focused) {
    if (focused) {
        showKeyboardSoon();
        return;
    }
    // The new generation voids a callback still waiting for its frame, while stop() ends retries
    // already started; neither covers the other.
    ++keyboardGeneration_;
    keyboard_.stop();
}

bool AuthTextFieldModel::fieldHasFocus() const { return field_ != nullptr && field_->hasActiveFocus(); }

void AuthTextFieldModel::showKeyboardSoon() {
    keyboard_.stop();
    const std::uint64_t generation = ++keyboardGeneration_;
    QQuickWindow* window = field_ == nullptr ? nullptr : field_->window();
    if (window == nullptr) return;
    afterNextFrame(*window, *this, [this, generation] {
        // If two requests take generations 4 and 5 before a frame is drawn, the callback holding 4
        // returns here and only 5 goes on.
        if (generation != keyboardGeneration_) return;
        keyboard_.start([this] { return fieldHasFocus(); });
    });
}

}  // namespace orvane::app::ui
