// The sign-in pages and the logout confirmation on the navigator: the login
// or account page as the route "auth" with the controller's callbacks, and
// the confirmation as a dialog.
#pragma once

#include "app/controller/views/view_requests.h"
#include "app/ui/pages/auth_page_services.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orvane::app::controller {

// Thread use: the GUI thread. The services outlive every call.
class AuthViews {
public:
    explicit AuthViews(ui::AuthPageServices services) : services_(std::move(services)) {}

    // Completes when the route closes: with an answer when the page closed
    // itself, none when the user went back or the window closed.
    QCoro::Task<std::optional<AuthPageAnswer>> present(AuthPageRequest request);
    // Confirmed by the primary button; the secondary button, the barrier and
    // Escape answer false.
    QCoro::Task<std::optional<DangerConfirmAnswer>> present(DangerConfirmRequest request);

private:
    ui::AuthPageServices services_;
};

// The page's callbacks from the controller's request.
ui::AuthCallbacks authCallbacksOf(const AuthPageRequest& request);

}  // namespace orvane::app::controller
