// Error reading shared by the controller's flows.
#include "app/controller/controller_errors.h"

#include "app/services/client/api_exception.h"

namespace orvane::app::controller {

// Reads a captured exception by rethrowing it and catching by type, since an exception_ptr gives
// no direct access to its object; null is answered first because rethrowing it is undefined.
bool isSessionRejection(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& rejected) {
        return rejected.statusCode() == 401 || rejected.statusCode() == 403;
    } catch (...) {
        return false;
    }
}

std::string errorMessage(const std::exception_ptr& error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        // Reached by thrown values not derived from std::exception.
        return "unknown error";
    }
}

}  // namespace orvane::app::controller
