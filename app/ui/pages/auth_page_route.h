// Pushing a sign-in page as a route that closes when its view-model asks.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/sheets/closing_view_model.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>
#include <optional>

namespace orvane::app::ui {

// The sign-in pages' route name (the login page and the account page).
inline constexpr const char* kAuthRouteName = "auth";
inline constexpr const char* kForgotPasswordRouteName = "forgot-password";

// Pushes the module type `type` with `model` (owned by the route from then
// on) as the route `name`, closing it when the model asks. Completes when
// the route closes: with true or false when the page closed with a flag,
// none when it closed with nothing (the back button, a teardown). Everything
// is done before the first wait.
QCoro::Task<std::optional<bool>> pushAuthPage(Navigator& navigator, const QString& type,
                                              std::unique_ptr<ClosingViewModel> model, const QString& name);

// The route it pushed, for the opener that must know it (tests, the
// navigator's views); the same as pushAuthPage otherwise.
Route& pushAuthPageRoute(Navigator& navigator, const QString& type, std::unique_ptr<ClosingViewModel> model,
                         const QString& name);

}  // namespace orvane::app::ui
