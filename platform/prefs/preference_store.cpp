// Typed reads shared by every preference store.
#include "platform/prefs/preference_store.h"

namespace orvane::prefs {

// Like the other typed reads, this makes one value() call and lets the accessor reject a wrong
// type.
std::optional<std::string> PreferenceStore::text(std::string_view domain, std::string_view key) {
    const std::optional<Value> stored = value(domain, key);
    if (!stored || stored->text() == nullptr) return std::nullopt;
    // text() points into the local `stored`, so the string has to be copied out before it goes
    // away.
    return *stored->text();
}

std::optional<bool> PreferenceStore::boolean(std::string_view domain, std::string_view key) {
    const std::optional<Value> stored = value(domain, key);
    return stored ? stored->boolean() : std::nullopt;
}

std::optional<std::int64_t> PreferenceStore::integer(std::string_view domain, std::string_view key) {
    const std::optional<Value> stored = value(domain, key);
    return stored ? stored->integer() : std::nullopt;
}

// Nothing is widened: a stored integer 1 gives no double here.
std::optional<double> PreferenceStore::real(std::string_view domain, std::string_view key) {
    const std::optional<Value> stored = value(domain, key);
    return stored ? stored->real() : std::nullopt;
}

}  // namespace orvane::prefs
