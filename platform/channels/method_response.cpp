// Readable form of a method response for test failure output.
#include "platform/channels/method_response.h"

namespace orvane::channels {

std::string debugText(const MethodResponse& response) {
    if (const Value* value = response.value()) return "success(" + debugText(*value) + ")";
    if (const MethodError* error = response.error()) {
        return "error(" + error->code + ", " + (error->message ? "\"" + *error->message + "\"" : "null") + ", " +
               debugText(error->details) + ")";
    }
    return "not implemented";
}

}  // namespace orvane::channels
