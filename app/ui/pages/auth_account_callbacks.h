// The account operations the account pages call, as the controller hands
// them over.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>
#include <string>

namespace orvane::app::ui {

// Each may throw; the pages show what it throws (cleanError).
struct AuthAccountCallbacks {
    // Asks for an SMS code; answers the code when the service echoes one.
    std::function<QCoro::Task<std::optional<std::string>>(std::string phone, std::string purpose)> sendCode;
    std::function<QCoro::Task<>(std::string phone, std::string code, std::string newPassword)> resetPassword;
    // Answers whether the user confirmed and was signed out.
    std::function<QCoro::Task<bool>()> logout;
    // Answers whether the account was deactivated; reports its own failures.
    std::function<QCoro::Task<bool>(std::string code)> deactivate;
};

}  // namespace orvane::app::ui
