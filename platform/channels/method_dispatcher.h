// Routes the calls of one channel to a handler per method name; names nobody
// registered answer not-implemented, as every channel of the host does.
#pragma once

#include "platform/channels/method_channel.h"

#include <map>
#include <string>
#include <string_view>

namespace orvane::channels {

// Build it once, then install it: channel.setMethodCallHandler(dispatcher).
// Copies share nothing; each holds its own table.
class MethodDispatcher {
public:
    // Registering a name again replaces its handler.
    MethodDispatcher& on(std::string_view method, MethodChannel::CallHandler handler);

    void operator()(MethodCall call, MethodResponder responder) const;

private:
    std::map<std::string, MethodChannel::CallHandler, std::less<>> handlers_;
};

}  // namespace orvane::channels
