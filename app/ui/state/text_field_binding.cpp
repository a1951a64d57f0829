// Two-way sync of a text field with the in-app field's model and focus.
#include "app/ui/state/text_field_binding.h"

#include <utility>

namespace orvane::app::ui {

TextFieldBinding::TextFieldBinding(QObject* parent) : QObject(parent) {}

void TextFieldBinding::setField(QQuickItem* field) {
    if (field_ == field) return;
    field_ = field;
    bind();
    emit fieldChanged();
}

void TextFieldBinding::setModel(TextEditingModel* model) {
    if (model_ == model) return;
    model_ = model;
    bind();
    emit modelChanged();
}

void TextFieldBinding::setFocusHandle(FocusHandle* focus) {
    if (focus_ == focus) return;
    focus_ = focus;
    bind();
    emit focusHandleChanged();
}

void TextFieldBinding::connectFieldSignal(const char* signature, const char* slot) {
    const QMetaObject* fieldType = field_->metaObject();
    const int signal = fieldType->indexOfSignal(signature);
    if (signal < 0) return;
    connections_.append(connect(field_, fieldType->method(signal), this,
                                staticMetaObject.method(staticMetaObject.indexOfSlot(slot))));
}

void TextFieldBinding::bind() {
    for (const QMetaObject::Connection& connection : std::exchange(connections_, {})) disconnect(connection);
    if (field_ == nullptr) return;
    if (model_ != nullptr) {
        pushToField();
        for (const char* signal : {"textChanged()", "cursorPositionChanged()", "selectionStartChanged()",
                                   "selectionEndChanged()"}) {
            connectFieldSignal(signal, "pullFromField()");
        }
        connections_.append(connect(model_, &TextEditingModel::textChanged, this, &TextFieldBinding::pushToField));
        connections_.append(
            connect(model_, &TextEditingModel::selectionChanged, this, &TextFieldBinding::pushToField));
    }
    if (focus_ != nullptr) {
        connectFieldSignal("activeFocusChanged(bool)", "pullFocusFromField()");
        connections_.append(connect(focus_, &FocusHandle::focusRequested, field_, [this] {
            if (field_ != nullptr) field_->forceActiveFocus();
        }));
        connections_.append(connect(focus_, &FocusHandle::unfocusRequested, field_, [this] {
            if (field_ != nullptr) field_->setFocus(false);
        }));
        if (focus_->wantsFocus()) field_->forceActiveFocus();
    }
}

void TextFieldBinding::pushToField() {
    if (pulling_ || field_ == nullptr || model_ == nullptr) return;
    pushing_ = true;
    if (field_->property("text").toString() != model_->text()) field_->setProperty("text", model_->text());
    const TextSelection selection = model_->selection();
    if (selection.base >= 0) {
        // select() leaves the caret at its second argument: the extent.
        QMetaObject::invokeMethod(field_, "select", Q_ARG(int, selection.base), Q_ARG(int, selection.extent));
    }
    pushing_ = false;
}

void TextFieldBinding::pullFromField() {
    if (pushing_ || pulling_ || field_ == nullptr || model_ == nullptr) return;
    const QString text = field_->property("text").toString();
    const int caret = field_->property("cursorPosition").toInt();
    const int start = field_->property("selectionStart").toInt();
    const int end = field_->property("selectionEnd").toInt();
    // The caret is the moving end; the base is the other one.
    const int base = start == end ? caret : (caret == start ? end : start);
    const TextRange composing = text == model_->text() ? model_->composing() : TextRange{};
    // The field reports new text before its new caret: echoing the
    // half-updated selection back would select what was just typed. Its
    // next signal brings the caret.
    pulling_ = true;
    model_->setValue(text, {.base = base, .extent = caret}, composing);
    pulling_ = false;
    // A listener of the model may have kept less than was typed (an input rule).
    if (model_->text() != text) pushToField();
}

void TextFieldBinding::pullFocusFromField() {
    if (field_ == nullptr || focus_ == nullptr) return;
    if (field_->hasActiveFocus()) {
        focus_->setHasFocus(true);
        return;
    }
    // A field torn down with its view loses the focus too; that loss must not
    // reach the handle, or the field that replaces it would not take it back.
    // Teardown destroys this binding before the queued check runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (field_ != nullptr && focus_ != nullptr && !field_->hasActiveFocus()) focus_->setHasFocus(false);
        },
        Qt::QueuedConnection);
}

}  // namespace orvane::app::ui
