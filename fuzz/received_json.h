// Parsing JSON text from outside the process the way the parsers' callers do,
// for the harnesses whose parser takes a parsed value.
#pragma once

#include "base/json_reader.h"

#include <string_view>

namespace orvane::fuzz {

// The value `text` holds, or a discarded value when it is not JSON.
base::Json parseReceivedJson(std::string_view text);

}  // namespace orvane::fuzz
