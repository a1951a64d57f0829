// How a sign-in page runs its service calls: one at a time, busy while it
// runs, and a failure ending up as the page's message instead of an error.
#pragma once

#include "base/lifetime_guard.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace orvane::app::ui {

// The page's busy flag and its one message (information or error).
//
// Thread use: the GUI thread.
class GuardedAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each form page owns its guard")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageChanged)

public:
    using Action = std::function<QCoro::Task<>()>;
    // The text a failure shows as.
    using FailureText = std::function<QString(std::exception_ptr failure)>;

    explicit GuardedAction(FailureText failureText, QObject* parent = nullptr);

    bool busy() const { return busy_; }
    QString message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }

    // Clears the message and runs `action` busy; its failure becomes the
    // error message. Does nothing while another action runs. Never throws;
    // when the guard is gone before the action ends, nothing more happens.
    // `action` is kept in this call's frame until it has finished.
    QCoro::Task<> run(Action action);

    void showInformation(const QString& text) { setMessage(text, false); }
    // A page's own refusal, outside any action: the busy flag stays as it is.
    void showError(const QString& text) { setMessage(text, true); }
    void clearMessage() { setMessage({}, false); }

signals:
    void busyChanged();
    void messageChanged();

private:
    void setBusy(bool busy);
    void setMessage(const QString& text, bool isError);

    FailureText failureText_;
    bool busy_ = false;
    QString message_;
    bool messageIsError_ = false;
    base::LifetimeGuard lifetime_;  // last: an action ending later touches nothing
};

}  // namespace orvane::app::ui
