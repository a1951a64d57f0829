// Reading the errors the controller's awaits end with.
#pragma once

#include <exception>
#include <string>

namespace orvane::app::controller {

// The service rejected the session: its error type with status 401 or 403.
bool isSessionRejection(const std::exception_ptr& error);
// The error's own message, for log lines and notices.
std::string errorMessage(const std::exception_ptr& error);

}  // namespace orvane::app::controller
