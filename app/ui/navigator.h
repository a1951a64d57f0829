// The window's route stack: pages, dialogs and bottom sheets above the home,
// and the toast above everything.
//
// Layers over the root item, bottom to top: the page stack, the overlay layer
// (dialogs, sheets and pages opened while one of them is open, in opening
// order) and the toast layer. A later route covers earlier ones; closing it
// reveals them unchanged, still waiting for their own answers.
#pragma once

#include "app/ui/module_item_factory.h"
#include "app/ui/navigator_attached.h"
#include "app/ui/route.h"
#include "app/ui/widgets/center_toast.h"
#include "base/scheduler.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orvane::app::ui {

// What a route shows: a type of the module with its initial properties (its
// `route` property, when it declares one, is set to the route). The
// view-model, when given, is set as the content's "viewModel" property and
// owned by the route from then on (it goes when the route closes).
struct RouteContent {
    QString type;
    QVariantMap properties;
    QByteArray source;  // instead of `type`: QML source (stand-in views of tests)
    std::unique_ptr<QObject> viewModel;
};

enum class BarrierDismiss { dismissible, notDismissible };
enum class SheetHeight { content, scrollControlled };  // scroll-controlled sheets may fill the window

// A sheet's greatest height: 9/16 of the window, the whole window when scroll-controlled.
qreal sheetMaxHeight(qreal windowHeight, SheetHeight height);

// Thread use: the GUI thread. Lives as a QObject child of the root item, so
// it goes with the window's items; going, it closes every route with none.
// Closing the window does the same.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator belongs to the window root")
    QML_ATTACHED(NavigatorAttached)

public:
    enum class ToastStyle { Info, Error };
    Q_ENUM(ToastStyle)

    // Builds the three layers over `root`, which owns the navigator.
    Navigator(QQuickItem& root, ModuleItemFactory& items, base::Scheduler& scheduler);
    ~Navigator() override;

    // QML's `Navigator.push(...)` and its siblings (see NavigatorAttached).
    static NavigatorAttached* qmlAttachedProperties(QObject* object) { return new NavigatorAttached(object); }

    // Each completes when its route closes: with the value it closed with
    // (converted to T; a value of another type throws std::invalid_argument),
    // or with none on Escape, a dismissing barrier tap, or teardown. A caller
    // that may be gone by then guards itself (base::LifetimeGuard).
    template <typename T>
    QCoro::Task<std::optional<T>> push(RouteContent page, QString name = {});
    template <typename T>
    QCoro::Task<std::optional<T>> showDialog(RouteContent content, BarrierDismiss barrier);
    template <typename T>
    QCoro::Task<std::optional<T>> showBottomSheet(RouteContent content, SheetHeight height);

    // The untyped core of the three: opens and returns the route.
    Route& pushRoute(RouteContent page, QString name);
    Route& showDialogRoute(RouteContent content, BarrierDismiss barrier);
    Route& showBottomSheetRoute(RouteContent content, SheetHeight height);

    // Open routes, bottom to top.
    QList<Route*> routes() const;
    Q_INVOKABLE QStringList routeNames() const;
    Route* topRoute() const;

    // The centred toast (one at a time; see CenterToast). Blank messages do nothing.
    Q_INVOKABLE void showCenterToast(const QString& message, ToastStyle style = ToastStyle::Info);
    CenterToast& toast() { return *toast_; }
    // The timers of the window's views (a sheet's short-lived feedback).
    base::Scheduler& scheduler() const { return scheduler_; }

    QQuickItem& pageLayer() const { return *pageLayer_; }
    QQuickItem& overlayLayer() const { return *overlayLayer_; }
    QQuickItem& toastLayer() const { return *toastLayer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T>
    static QCoro::Task<std::optional<T>> resultOf(Route& route);
    template <typename T>
    static std::optional<T> converted(const std::optional<QVariant>& value);

    QQuickItem* makeLayer(const char* objectName, qreal z);
    Route& open(Route::Kind kind, QString name, Route::Dismissal dismissal, RouteContent content,
                const QVariantMap& frameProperties);
    void remove(Route& route);
    void watchWindow(QQuickWindow* window);
    void closeAll();
    void focusTop();

    QQuickItem& root_;
    ModuleItemFactory& items_;
    QQuickItem* pageLayer_;
    QQuickItem* overlayLayer_;
    QQuickItem* toastLayer_;
    std::unique_ptr<CenterToast> toast_;
    std::vector<QPointer<Route>> routes_;  // bottom to top
    QPointer<QQuickWindow> window_;
    base::Scheduler& scheduler_;
};

template <typename T>
std::optional<T> Navigator::converted(const std::optional<QVariant>& value) {
    if (!value) return std::nullopt;
    if constexpr (std::is_same_v<T, QVariant>) {
        return *value;
    } else {
        if (!value->canConvert<T>()) {
            throw std::invalid_argument(std::string("route closed with a value of type ") + value->typeName() +
                                        ", expected " + QMetaType::fromType<T>().name());
        }
        return value->value<T>();
    }
}

// The route may be gone when this resumes: only the awaited copy is read.
template <typename T>
QCoro::Task<std::optional<T>> Navigator::resultOf(Route& route) {
    auto result = route.result();
    co_return converted<T>(co_await result);
}

template <typename T>
QCoro::Task<std::optional<T>> Navigator::push(RouteContent page, QString name) {
    return resultOf<T>(pushRoute(std::move(page), std::move(name)));
}

template <typename T>
QCoro::Task<std::optional<T>> Navigator::showDialog(RouteContent content, BarrierDismiss barrier) {
    return resultOf<T>(showDialogRoute(std::move(content), barrier));
}

template <typename T>
QCoro::Task<std::optional<T>> Navigator::showBottomSheet(RouteContent content, SheetHeight height) {
    return resultOf<T>(showBottomSheetRoute(std::move(content), height));
}

}  // namespace orvane::app::ui
