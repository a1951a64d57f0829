// The controller's sheets and dialogs on the navigator: the vocabulary
// editors, the dictionary, the tool and role pickers, the role and history
// details and the translation target. Each opens with a view-model made from
// the request's arguments and answers with the value its route closed with.
#pragma once

#include "app/controller/controller_views.h"
#include "app/ui/navigator.h"

#include <QTimeZone>

namespace orvane::app::controller {

// True for the kinds SheetViews::present opens.
bool isSheetViewKind(ViewKind kind);

// Thread use: the GUI thread. The navigator outlives every call.
class SheetViews {
public:
    SheetViews(ui::Navigator& navigator, QTimeZone zone);

    // Opens `request` (a kind isSheetViewKind accepts; others answer none)
    // and completes when the route closes.
    QCoro::Task<std::optional<QVariant>> present(ViewRequest request);

private:
    ui::RouteContent contentFor(ViewRequest& request) const;

    ui::Navigator& navigator_;
    QTimeZone zone_;
};

}  // namespace orvane::app::controller
