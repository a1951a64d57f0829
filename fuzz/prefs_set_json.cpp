// Feeds prefs::valueFromPlainJson the JSON text a user gives the prefs
// command ("prefs set DOMAIN KEY json TEXT").
//
// Checks: a value converted to JSON and back is the same value (text,
// boolean, integer, double, array and dictionary all map both ways).
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "fuzz/received_json.h"
#include "platform/prefs/plain_json.h"

namespace orvane::fuzz::prefs_set_json {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const base::Json json = parseReceivedJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (json.is_discarded()) return 0;
    const auto converted = prefs::valueFromPlainJson(json);
    const auto* value = std::get_if<prefs::Value>(&converted);
    if (value == nullptr) return 0;
    const auto back = prefs::valueFromPlainJson(prefs::plainJson(*value));
    const auto* reread = std::get_if<prefs::Value>(&back);
    requireThat(reread != nullptr, "a value's JSON is refused");
    requireThat(*reread == *value, "a value's JSON reads back as another value");
    return 0;
}

}  // namespace orvane::fuzz::prefs_set_json
