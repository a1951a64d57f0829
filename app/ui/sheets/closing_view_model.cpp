// Calling an opener's callback without waiting for it.
#include "app/ui/sheets/closing_view_model.h"

#include "base/qt/detach.h"

namespace orvane::app::ui {
namespace {

QCoro::Task<> keptCall(ViewModelCallback callback, QVariantList arguments) {
    co_await callback(std::move(arguments));
}

}  // namespace

void callDetached(ViewModelCallback callback, QVariantList arguments) {
    if (callback) base::detach(keptCall(std::move(callback), std::move(arguments)));
}

}  // namespace orvane::app::ui
