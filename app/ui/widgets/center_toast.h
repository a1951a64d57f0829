// The centred toast: one short notice at a time on the toast layer.
#pragma once

#include "base/scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace orvane::app::ui {

class ModuleItemFactory;

enum class ToastKind { info, error };

// A new toast replaces the one on screen at once and stays its own full time
// (1.8 s, 2.6 s for errors) from its appearance; its timer is the only one
// alive, so a replaced toast's time can never remove a newer one. The toast
// item takes no input: every tap goes through to what lies below.
//
// Thread use: the GUI thread (the scheduler's).
class CenterToast {
public:
    static constexpr base::Microseconds kInfoDuration = std::chrono::milliseconds(1800);
    static constexpr base::Microseconds kErrorDuration = std::chrono::milliseconds(2600);

    CenterToast(QQuickItem& layer, ModuleItemFactory& items, base::Scheduler& scheduler);
    ~CenterToast();
    CenterToast(const CenterToast&) = delete;
    CenterToast& operator=(const CenterToast&) = delete;

    // A message that is blank once trimmed does nothing, leaving any toast in place.
    void show(const QString& message, ToastKind kind);

    // The toast on screen, or null.
    QQuickItem* activeItem() const { return active_; }

private:
    void removeActive();

    QQuickItem& layer_;
    ModuleItemFactory& items_;
    base::Scheduler& scheduler_;
    QPointer<QQuickItem> active_;
    base::TimerHandle timer_;
};

}  // namespace orvane::app::ui
