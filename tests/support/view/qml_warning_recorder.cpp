// Routing QML warnings into the recorder.
#include "tests/support/view/qml_warning_recorder.h"

#include <QQmlEngine>

#include <stdexcept>

namespace orvane::testing {
namespace {

// Gathers QML trouble by two routes into one list: the engine's own warnings signal, connected in
// watch(), and the process-wide message handler, which the constructor swaps in and the destructor
// puts back. Qt takes that handler as a plain function, so it finds the live recorder through this
// pointer.
QmlWarningRecorder* activeRecorder = nullptr;

bool isViewCategory(const char* category) {
    const QByteArray name(category == nullptr ? "" : category);
    return name == "qml" || name == "js" || name.startsWith("qt.qml") || name.startsWith("qt.quick") ||
           name.startsWith("orvane.ui");
}

}  // namespace

QmlWarningRecorder::QmlWarningRecorder() {
    if (activeRecorder != nullptr) throw std::logic_error("one QmlWarningRecorder at a time");
    activeRecorder = this;
    previous_ = qInstallMessageHandler(&QmlWarningRecorder::handleMessage);
}

QmlWarningRecorder::~QmlWarningRecorder() {
    qInstallMessageHandler(previous_);
    activeRecorder = nullptr;
}

void QmlWarningRecorder::watch(QQmlEngine& engine) {
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) warnings_.append(error.toString());
    });
}

void QmlWarningRecorder::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug and info output is passed on but not listed. Categories match by prefix: a warning in
    // "qt.quick.controls" is listed, one in "qt.network" is not.
    if (activeRecorder != nullptr && type != QtDebugMsg && type != QtInfoMsg && isViewCategory(context.category)) {
        activeRecorder->warnings_.append(QString::fromLatin1(context.category) + QLatin1String(": ") + message);
    }
    if (activeRecorder != nullptr && activeRecorder->previous_ != nullptr) {
        activeRecorder->previous_(type, context, message);
    }
}

}  // namespace orvane::testing
