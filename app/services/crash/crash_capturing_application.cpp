// Catching what escapes event delivery.
#include "app/services/crash/crash_capturing_application.h"

#include "app/services/crash/exception_trace.h"
#include "base/log_category.h"

namespace orvane::app {
namespace {
// Runs event delivery inside a catch-all, so that an escaping exception ends as a captured crash
// event, or as a log line when there is no reporter, and the caller just sees an unhandled event.
constexpr base::LogCategory kLog("crash");
}  // namespace

bool deliverCapturingCrashes(CrashReporter* reporter, const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (reporter != nullptr) {
            reporter->capture(error);
        } else {
            kLog.error() << "exception escaped event delivery: " << exceptionTypeName(error);
        }
        return false;
    }
}

}  // namespace orvane::app
