// Parsing received JSON text as the callers do.
#include "fuzz/received_json.h"

#include "base/outside_json.h"

namespace orvane::fuzz {

base::Json parseReceivedJson(std::string_view text) { return base::parseOutsideJsonOrDiscarded(text); }

}  // namespace orvane::fuzz
