// Sign-in pages on the navigator.
#include "app/ui/pages/auth_page_route.h"

namespace orvane::app::ui {

Route& pushAuthPageRoute(Navigator& navigator, const QString& type, std::unique_ptr<ClosingViewModel> model,
                         const QString& name) {
    ClosingViewModel* shown = model.get();
    Route& route = navigator.pushRoute(RouteContent{.type = type, .viewModel = std::move(model)}, name);
    QObject::connect(shown, &ClosingViewModel::closeRequested, &route, &Route::close);
    QObject::connect(shown, &ClosingViewModel::dismissRequested, &route, &Route::closeWithNone);
    return route;
}

QCoro::Task<std::optional<bool>> pushAuthPage(Navigator& navigator, const QString& type,
                                              std::unique_ptr<ClosingViewModel> model, const QString& name) {
    auto result = pushAuthPageRoute(navigator, type, std::move(model), name).result();
    // The route may be gone when this resumes: only the awaited copy is read.
    const std::optional<QVariant> closed = co_await result;
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return closed->toBool();
}

}  // namespace orvane::app::ui
