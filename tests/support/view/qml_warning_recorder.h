// Collects every QML warning and error of a view test, to fail the test.
#pragma once

#include <QList>
#include <QQmlError>
#include <QStringList>
#include <QtMessageHandler>

class QQmlEngine;

namespace orvane::testing {

// Records the engine's warnings (binding loops, TypeErrors, undefined reads)
// and warnings of the QML, JavaScript and view logging categories that reach
// the message handler. Messages still go on to the previous handler.
//
// Thread use: the GUI thread; one recorder at a time.
class QmlWarningRecorder {
public:
    QmlWarningRecorder();
    ~QmlWarningRecorder();
    QmlWarningRecorder(const QmlWarningRecorder&) = delete;
    QmlWarningRecorder& operator=(const QmlWarningRecorder&) = delete;

    void watch(QQmlEngine& engine);
    QStringList warnings() const { return warnings_; }
    void clear() { warnings_.clear(); }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList warnings_;
    QtMessageHandler previous_;
};

}  // namespace orvane::testing
