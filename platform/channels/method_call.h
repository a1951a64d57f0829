// One method call on a channel: a method name and one argument value.
#pragma once

#include "platform/channels/value.h"

#include <string>

namespace orvane::channels {

struct MethodCall {
    std::string method;
    Value arguments;  // null when the call carries none

    friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

}  // namespace orvane::channels
