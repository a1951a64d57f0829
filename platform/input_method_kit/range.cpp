// Writing ranges for logs.
#include "platform/input_method_kit/range.h"

namespace orvane::imk {
namespace {

// Turns a range into log text, with the kNotFound sentinel written as a word instead of as a
// 19-digit number.
std::string describePosition(std::int64_t value) {
    return value == kNotFound ? std::string("NotFound") : std::to_string(value);
}

}  // namespace

std::string describe(Range range) {
    return "(" + describePosition(range.location) + ", " + describePosition(range.length) + ")";
}

}  // namespace orvane::imk
