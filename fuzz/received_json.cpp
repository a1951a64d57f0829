// Parsing received JSON text as the callers do.
#include "fuzz/received_json.h"

namespace orvane::fuzz {

base::Json parseReceivedJson(std::string_view text) {
    return base::Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace orvane::fuzz
