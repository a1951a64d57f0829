// Route stack, layers and teardown of the navigator.
#include "app/ui/navigator.h"

#include <QKeyEvent>
#include <QQmlProperty>
#include <QQuickWindow>

#include <algorithm>

namespace orvane::app::ui {
namespace {

// Opens routes as QML items in stacked layers over the root item, keeps them in a list from bottom
// to top, and takes them down again. The public show functions go through open(), which builds a
// frame, puts the content in its slot and only then registers the route. A route leaves through
// its closed signal, which leads to remove(), and focus falls back to the route below. Escape and
// the window's close event arrive through an event filter that follows the root item from window
// to window.
constexpr qreal kPageLayerZ = 1000;
constexpr qreal kOverlayLayerZ = 2000;
constexpr qreal kToastLayerZ = 3000;

// Keeps `item` the size of `target`, also when either changes.
void fill(QQuickItem& item, QQuickItem& target) {
    // Written through QQmlProperty because anchors have no public C++ interface. Qt Quick anchors
    // an item only to its parent or a sibling, so the item must already have its parent item when
    // this runs.
    QQmlProperty(&item, QStringLiteral("anchors.fill")).write(QVariant::fromValue(&target));
}

}  // namespace

qreal sheetMaxHeight(qreal windowHeight, SheetHeight height) {
    // For a window 800 high, a content sheet may reach 450 and a scroll-controlled one the full
    // 800.
    return height == SheetHeight::scrollControlled ? windowHeight : windowHeight * 9.0 / 16.0;
}

// The initialisers depend on the members' declaration order: makeLayer() needs root_, and the
// toast needs toastLayer_. The toast takes the scheduler parameter because scheduler_ is declared
// later and is not bound yet.
Navigator::Navigator(QQuickItem& root, ModuleItemFactory& items, base::Scheduler& scheduler)
    : QObject(&root),
      root_(root),
      items_(items),
      pageLayer_(makeLayer("pageLayer", kPageLayerZ)),
      overlayLayer_(makeLayer("overlayLayer", kOverlayLayerZ)),
      toastLayer_(makeLayer("toastLayer", kToastLayerZ)),
      toast_(std::make_unique<CenterToast>(*toastLayer_, items, scheduler)),
      scheduler_(scheduler) {
    // windowChanged reports later changes only, so a window the root already has is picked up
    // here.
    watchWindow(root.window());
    connect(&root, &QQuickItem::windowChanged, this, &Navigator::watchWindow);
}

Navigator::~Navigator() {
    // Waiters resume from here: the routes answer none, top first.
    closeAll();
}

QQuickItem* Navigator::makeLayer(const char* objectName, qreal z) {
    auto* layer = new QQuickItem();
    // The layer has two parents: the navigator owns it as a QObject, while the root item, set
    // below, displays it.
    layer->setParent(this);
    layer->setObjectName(QString::fromLatin1(objectName));
    layer->setParentItem(&root_);
    layer->setZ(z);
    fill(*layer, root_);
    return layer;
}

Route& Navigator::pushRoute(RouteContent page, QString name) {
    return open(Route::Kind::Page, std::move(name), Route::Dismissal::dismissible, std::move(page), {});
}

Route& Navigator::showDialogRoute(RouteContent content, BarrierDismiss barrier) {
    const auto dismissal =
        barrier == BarrierDismiss::dismissible ? Route::Dismissal::dismissible : Route::Dismissal::notDismissible;
    return open(Route::Kind::Dialog, {}, dismissal, std::move(content), {});
}

// The sheet is as tall as its content wants, up to its greatest height.
Route& Navigator::showBottomSheetRoute(RouteContent content, SheetHeight height) {
    Route& route = open(Route::Kind::BottomSheet, {}, Route::Dismissal::dismissible, std::move(content), {});
    QQuickItem* frame = route.frame();
    QQuickItem* item = route.content();
    QQuickItem* slot = item->parentItem();
    // open() leaves a sheet's content unanchored, so its size comes from here. The root's height
    // is read afresh on each run, which lets a resized window change the limit.
    const auto layOut = [this, frame, item, slot, height] {
        const qreal maxHeight = sheetMaxHeight(root_.height(), height);
        frame->setProperty("maxContentHeight", maxHeight);
        // In a window 800 high, content that wants 300 gets 300, while content that wants 600 is
        // held to 450.
        slot->setHeight(std::min(item->implicitHeight(), maxHeight));
        item->setSize(slot->size());
    };
    // The frame is the context object, so these connections end with it and the captured pointers
    // are not used by a root item that outlives the sheet.
    connect(&root_, &QQuickItem::heightChanged, frame, layOut);
    connect(item, &QQuickItem::implicitHeightChanged, frame, layOut);
    connect(slot, &QQuickItem::widthChanged, frame, layOut);
    layOut();
    return route;
}

// Pages go on the page stack unless a dialog or sheet is open: then they
// cover it from the overlay layer, in opening order.
Route& Navigator::open(Route::Kind kind, QString name, Route::Dismissal dismissal, RouteContent content,
                       const QVariantMap& frameProperties) {
    // Any frame in the overlay layer counts, so a page opened over a dialog lands above that
    // dialog. remove() detaches a closed frame at once, which keeps it from counting here.
    const bool onPageStack = kind == Route::Kind::Page && overlayLayer_->childItems().isEmpty();
    QQuickItem& layer = onPageStack ? *pageLayer_ : *overlayLayer_;
    auto* route = new Route(kind, std::move(name), dismissal, this);
    try {
        // Handed over before anything is created, so a failure further down leaves the view-model
        // with the route, which is deleted in the handler.
        route->adoptViewModel(content.viewModel.release());
        QVariantMap frameInitial = frameProperties;
        frameInitial.insert(QStringLiteral("route"), QVariant::fromValue(route));
        // Indexed by the numeric value of Route::Kind, so the order here must match the enum's.
        static constexpr const char* kFrameTypes[] = {"PageRouteFrame", "DialogRouteFrame", "SheetRouteFrame"};
        QQuickItem* frame =
            items_.create(QString::fromLatin1(kFrameTypes[static_cast<int>(kind)]), frameInitial, layer, *route);
        fill(*frame, layer);
        auto* slot = frame->findChild<QQuickItem*>(QStringLiteral("contentSlot"));
        // The handler below catches this too, deletes the route and passes the exception on to the
        // caller.
        if (slot == nullptr) throw std::logic_error("route frame without a contentSlot");
        QVariantMap properties = std::move(content.properties);
        // The route's view-model replaces any "viewModel" among the caller's properties; without
        // one, the caller's entry stays.
        if (route->viewModel() != nullptr)
            properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(route->viewModel()));
        // Stateless components shown as routes need not know theirs.
        const QVariantMap offered{{QStringLiteral("route"), QVariant::fromValue(route)}};
        QQuickItem* item = content.source.isEmpty()
                               ? items_.create(content.type, properties, *slot, *route, offered)
                               : items_.createFromSource(content.source, QStringLiteral("RouteContent"), properties,
                                                         *slot, *route, offered);
        // A sheet is left out because anchors would fight the sizes that showBottomSheetRoute()
        // sets.
        if (kind != Route::Kind::BottomSheet) fill(*item, *slot);
        route->setItems(frame, item);
    } catch (...) {
        // The route is not in routes_ yet and its closed signal is not connected, so the stack
        // stays as it was.
        delete route;
        throw;
    }
    routes_.emplace_back(route);
    connect(route, &Route::closed, this, [this, route] { remove(*route); });
    route->frame()->forceActiveFocus();
    return *route;
}

void Navigator::remove(Route& route) {
    // Erased first, so that focusTop() below finds the route underneath.
    std::erase(routes_, QPointer<Route>(&route));
    if (QQuickItem* frame = route.frame()) {
        // Deletion waits for the event loop; hiding and detaching the frame takes it off the
        // screen and out of its layer now.
        frame->setVisible(false);
        frame->setParentItem(nullptr);
    }
    // This runs inside the route's own closed signal, so deleting it directly would destroy the
    // sender while it is still emitting.
    route.deleteLater();
    focusTop();
}

void Navigator::focusTop() {
    if (Route* top = topRoute(); top != nullptr && top->frame() != nullptr) top->frame()->forceActiveFocus();
}

QList<Route*> Navigator::routes() const {
    QList<Route*> open;
    for (const QPointer<Route>& route : routes_) {
        if (route) open.append(route.data());
    }
    return open;
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (Route* route : routes()) names.append(route->name());
    return names;
}

Route* Navigator::topRoute() const {
    const QList<Route*> open = routes();
    return open.isEmpty() ? nullptr : open.last();
}

void Navigator::showCenterToast(const QString& message, ToastStyle style) {
    toast_->show(message, style == ToastStyle::Error ? ToastKind::error : ToastKind::info);
}

void Navigator::watchWindow(QQuickWindow* window) {
    // window_ is a QPointer and turns null when its window is destroyed, so the filter is only
    // removed from a window that still exists.
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window == nullptr) return;
    window->installEventFilter(this);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (event->type() == QEvent::Close) {
        closeAll();
        // The routes are closed first, then the event goes on to the window, which closes as
        // usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    Route* top = topRoute();
    if (top == nullptr) return false;
    top->dismiss();
    // With a route open, Escape stops here whatever dismiss() makes of it; with none open, it goes
    // on to the window.
    return true;
}

// Top first; each close may run waiters that open or close routes, so the
// list is re-read every time.
void Navigator::closeAll() {
    while (Route* top = topRoute()) top->closeWithNone();
}

}  // namespace orvane::app::ui
