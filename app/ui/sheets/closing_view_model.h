// The common face of a view-model shown as a route: it asks whoever opened
// it to close the route, with a value or with none.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace orvane::app::ui {

// A callback of the opener: called with its arguments, answers later.
using ViewModelCallback = std::function<QCoro::Task<QVariant>(QVariantList arguments)>;

// Calls `callback` and lets it finish on its own. The callback is kept in
// the call's frame: a lambda's captures live in the function object, which
// must outlive the coroutine it started.
void callDetached(ViewModelCallback callback, QVariantList arguments);

// Thread use: the GUI thread.
class ClosingViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void closeRequested(const QVariant& value);
    void dismissRequested();
};

}  // namespace orvane::app::ui
