// The chain of keyboard requests on the scheduler.
#include "app/ui/pages/keyboard_request_retries.h"

namespace orvane::app::ui {

// Runs a chain of requests: an attempt checks the focus, sends the request, then books its
// successor in the one timer handle, so cancelling that handle ends the chain.
KeyboardRequestRetries::KeyboardRequestRetries(base::Scheduler& scheduler, Request request)
    : scheduler_(scheduler), request_(std::move(request)) {}

void KeyboardRequestRetries::start(StillFocused stillFocused) {
    next_.cancel();
    stillFocused_ = std::move(stillFocused);
    attempt(0);
}

void KeyboardRequestRetries::attempt(std::size_t index) {
    if (!stillFocused_ || !stillFocused_()) return;
    if (request_) request_();
    // Index 5 waits 3600 ms and books index 6, which still sends its request but stops here,
    // before kDelays[6] would be read out of range.
    if (index >= kDelays.size()) return;
    next_ = scheduler_.scheduleOnce(kDelays[index], [this, index] { attempt(index + 1); });
}

}  // namespace orvane::app::ui
