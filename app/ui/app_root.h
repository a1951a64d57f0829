// The window's root: VoiceTypingApp with the home the controller chooses and
// the navigator above it.
#pragma once

#include "app/ui/module_item_factory.h"
#include "app/ui/navigator.h"
#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_state.h"
#include "base/scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace orvane::app::ui {

// Makes the page that fills the window, under `slot` (which owns it).
using HomeFactory = std::function<QQuickItem*(ModuleItemFactory& items, QQuickItem& slot)>;

// Until the controller lands: the shell over `state`, asking `actions`.
HomeFactory shellHome(AppUiState state, AppUiActions actions);

// Keeps Qt's fill anchoring of `item` to `target`.
void fillWith(QQuickItem& item, QQuickItem& target);

// Thread use: the GUI thread. The items belong to the window's content item
// and go with the window; this object only points at them.
class AppRoot {
public:
    AppRoot(QQuickWindow& window, ModuleItemFactory& items, base::Scheduler& scheduler, const HomeFactory& home);

    QQuickItem* item() const { return item_; }
    QQuickItem* home() const { return home_; }
    Navigator* navigator() const { return navigator_; }

private:
    QPointer<QQuickItem> item_;
    QPointer<QQuickItem> home_;
    QPointer<Navigator> navigator_;
};

}  // namespace orvane::app::ui
