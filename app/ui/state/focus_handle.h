// The in-app field's focus, owned by the controller: it asks for focus or
// drops it, and learns whether the field has it.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// The field bound to it reports its focus through setHasFocus and acts on
// the two requests. Thread use: the GUI thread.
class FocusHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The in-app field's focus is the controller's")
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY focusChanged)

public:
    explicit FocusHandle(QObject* parent = nullptr);

    bool hasFocus() const { return hasFocus_; }
    // Asks the bound field to take the focus, now or once it is shown.
    Q_INVOKABLE void requestFocus();
    Q_INVOKABLE void unfocus();
    // Whether focus was last asked for (a newly bound field takes it then).
    bool wantsFocus() const { return wantsFocus_; }

    void setHasFocus(bool hasFocus);

signals:
    void focusChanged();
    void focusRequested();
    void unfocusRequested();

private:
    bool hasFocus_ = false;
    bool wantsFocus_ = false;
};

}  // namespace orvane::app::ui
