// Method-name dispatch with not-implemented for unknown names.
#include "platform/channels/method_dispatcher.h"

namespace orvane::channels {

// Finds the handler for a call by its method name in a table filled by chained calls of on, and
// hands it both the call and the responder, so answering becomes that handler's duty.
MethodDispatcher& MethodDispatcher::on(std::string_view method, MethodChannel::CallHandler handler) {
    handlers_.insert_or_assign(std::string(method), std::move(handler));
    return *this;
}

void MethodDispatcher::operator()(MethodCall call, MethodResponder responder) const {
    const auto found = handlers_.find(call.method);
    // A name registered with an empty function counts as unknown, since invoking it would throw.
    if (found == handlers_.end() || !found->second) {
        responder.notImplemented();
        return;
    }
    found->second(std::move(call), std::move(responder));
}

}  // namespace orvane::channels
