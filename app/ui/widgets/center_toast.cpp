// Showing and timing the centred toast.
#include "app/ui/widgets/center_toast.h"

#include "app/ui/module_item_factory.h"

namespace orvane::app::ui {

// Puts one notice at a time on the given layer, using the item factory to make it and the
// scheduler to end it. Replacement, timeout and destruction all go through removeActive, so an
// item and its timer end together.
CenterToast::CenterToast(QQuickItem& layer, ModuleItemFactory& items, base::Scheduler& scheduler)
    : layer_(layer), items_(items), scheduler_(scheduler) {}

CenterToast::~CenterToast() { removeActive(); }

void CenterToast::show(const QString& message, ToastKind kind) {
    const QString text = message.trimmed();
    if (text.isEmpty()) return;
    removeActive();
    const QVariantMap properties{{QStringLiteral("message"), text},
                                 {QStringLiteral("isError"), kind == ToastKind::error}};
    active_ = items_.create(QStringLiteral("CenterToast"), properties, layer_, layer_);
    // The callback holds a bare this, so the destructor has to cancel the timer, which it does
    // through removeActive.
    timer_ = scheduler_.scheduleOnce(kind == ToastKind::error ? kErrorDuration : kInfoDuration,
                                     [this] { removeActive(); });
}

void CenterToast::removeActive() {
    timer_.cancel();
    if (!active_) return;
    QQuickItem* item = active_.data();
    active_.clear();
    // deleteLater leaves the item alive until the event loop runs again, so it is hidden and
    // detached first to vanish at once.
    item->setVisible(false);
    item->setParentItem(nullptr);
    item->deleteLater();
}

}  // namespace orvane::app::ui
