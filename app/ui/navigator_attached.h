// The navigator as QML views reach it: `Navigator.push(...)` in any item of a
// window finds that window's navigator.
#pragma once

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class Navigator;

// Routes opened here show a type of the module with its initial properties
// (the content gets its `route` as the navigator's always do); views whose
// content needs a C++ view-model ask their own view-model to open it. Each
// task gives the route's value, or undefined when it closed with none. An
// item outside any navigator's window, or a type that cannot be made, is a
// fault of the view: logged, the task gives undefined.
//
// Thread use: the GUI thread.
class NavigatorAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit NavigatorAttached(QObject* attachee);

    Q_INVOKABLE QCoro::QmlTask push(const QString& type, const QVariantMap& properties = {}, const QString& name = {});
    Q_INVOKABLE QCoro::QmlTask showDialog(const QString& type, const QVariantMap& properties = {},
                                          bool barrierDismissible = true);
    Q_INVOKABLE QCoro::QmlTask showBottomSheet(const QString& type, const QVariantMap& properties = {},
                                               bool scrollControlled = false);
    Q_INVOKABLE void showCenterToast(const QString& message, bool isError = false);

private:
    // The navigator of the nearest ancestor item that holds one.
    Navigator* navigator(const char* request) const;

    QPointer<QObject> attachee_;
};

}  // namespace orvane::app::ui
