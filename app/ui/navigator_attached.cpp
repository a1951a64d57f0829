// Finding the window's navigator from an item and opening routes for QML.
#include "app/ui/navigator_attached.h"

#include "app/ui/navigator.h"
#include "app/ui/view_log.h"

#include <QQuickItem>

#include <exception>

namespace orvane::app::ui {
namespace {

// Lets QML items open routes and toasts through the navigator of their own window. Each call first
// climbs the item tree to find that navigator, then openForQml() opens the route and wraps its
// pending result in a task for QML. An absent result becomes an invalid QVariant, which QML sees
// as undefined. When no navigator is found or opening throws, the caller still gets a task, one
// that finishes with undefined.
QCoro::Task<QVariant> routeValueForQml(QCoro::Task<std::optional<QVariant>> result) {
    const std::optional<QVariant> value = co_await std::move(result);
    co_return value.value_or(QVariant());
}

QCoro::Task<QVariant> noRouteForQml() { co_return QVariant(); }

// Opens with `open` (which may throw when the type cannot be made).
template <typename Open>
QCoro::QmlTask openForQml(Navigator* navigator, const QString& type, Open open) {
    // navigator() has already logged the reason, so nothing more is reported here.
    if (navigator == nullptr) return noRouteForQml();
    try {
        // The navigator creates the route before it returns the task, so a type that cannot be
        // made throws inside this try block. What happens while the route is open lies outside it.
        return routeValueForQml(open(*navigator, RouteContent{.type = type}));
    } catch (const std::exception& error) {
        qCWarning(viewLog, "Navigator: cannot open %s: %s", qUtf8Printable(type), error.what());
        return noRouteForQml();
    }
}

}  // namespace

NavigatorAttached::NavigatorAttached(QObject* attachee) : QObject(attachee), attachee_(attachee) {}

Navigator* NavigatorAttached::navigator(const char* request) const {
    // An attachee that is gone or is not a QQuickItem gives null here, so the loop is skipped and
    // the warning below is logged.
    for (auto* item = qobject_cast<QQuickItem*>(attachee_.data()); item != nullptr; item = item->parentItem()) {
        // The navigator is a QObject child of the root item, not an item itself, so each
        // ancestor's direct children are searched. Looking deeper would cost more and could find a
        // navigator nested in another branch.
        if (auto* found = item->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) return found;
    }
    qCWarning(viewLog, "Navigator.%s: the item is in no navigator's window", request);
    return nullptr;
}

QCoro::QmlTask NavigatorAttached::push(const QString& type, const QVariantMap& properties, const QString& name) {
    // Capturing by reference is enough because openForQml() runs the lambda before it returns.
    return openForQml(navigator("push"), type, [&](Navigator& navigator, RouteContent content) {
        content.properties = properties;
        return navigator.push<QVariant>(std::move(content), name);
    });
}

QCoro::QmlTask NavigatorAttached::showDialog(const QString& type, const QVariantMap& properties,
                                             bool barrierDismissible) {
    return openForQml(navigator("showDialog"), type, [&](Navigator& navigator, RouteContent content) {
        content.properties = properties;
        return navigator.showDialog<QVariant>(
            std::move(content), barrierDismissible ? BarrierDismiss::dismissible : BarrierDismiss::notDismissible);
    });
}

QCoro::QmlTask NavigatorAttached::showBottomSheet(const QString& type, const QVariantMap& properties,
                                                  bool scrollControlled) {
    return openForQml(navigator("showBottomSheet"), type, [&](Navigator& navigator, RouteContent content) {
        content.properties = properties;
        return navigator.showBottomSheet<QVariant>(
            std::move(content), scrollControlled ? SheetHeight::scrollControlled : SheetHeight::content);
    });
}

void NavigatorAttached::showCenterToast(const QString& message, bool isError) {
    if (Navigator* found = navigator("showCenterToast"))
        found->showCenterToast(message, isError ? Navigator::ToastStyle::Error : Navigator::ToastStyle::Info);
}

}  // namespace orvane::app::ui
