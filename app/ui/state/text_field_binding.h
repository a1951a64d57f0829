// Binds a QML text field both ways to the in-app field's model and focus.
#pragma once

#include "app/ui/state/focus_handle.h"
#include "app/ui/state/text_editing_model.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Typing, caret moves and focus in the field reach the model and the handle;
// text and selection set in the model, and focus requests, reach the field.
// A field bound anew (after a state update or re-parenting) takes the
// model's text, selection and the focus last held or asked for.
//
//   TextFieldBinding { field: input; model: state.inputController; focusHandle: state.inputFocusNode }
//
// The field is any item with the text input's properties (text,
// cursorPosition, selectionStart, selectionEnd, select()). Thread use: the
// GUI thread.
class TextFieldBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(TextEditingModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(FocusHandle* focusHandle READ focusHandle WRITE setFocusHandle NOTIFY focusHandleChanged)

public:
    explicit TextFieldBinding(QObject* parent = nullptr);

    QQuickItem* field() const { return field_; }
    TextEditingModel* model() const { return model_; }
    FocusHandle* focusHandle() const { return focus_; }
    void setField(QQuickItem* field);
    void setModel(TextEditingModel* model);
    void setFocusHandle(FocusHandle* focus);

signals:
    void fieldChanged();
    void modelChanged();
    void focusHandleChanged();

private:
    Q_SLOT void pullFromField();
    Q_SLOT void pullFocusFromField();
    void bind();
    void pushToField();
    void connectFieldSignal(const char* signature, const char* slot);

    QPointer<QQuickItem> field_;
    QPointer<TextEditingModel> model_;
    QPointer<FocusHandle> focus_;
    QList<QMetaObject::Connection> connections_;
    bool pushing_ = false;  // the field's signals echo our own writes
    bool pulling_ = false;  // the model's signals echo the field's own edit
};

}  // namespace orvane::app::ui
