// Canonical JSON: key order by UTF-16 code units, nlohmann's escapes.
#include "base/canonical_json.h"

#include <algorithm>
#include <vector>

#include "base/utf8_decoder.h"

namespace orvane::base {
namespace {

// Keys come from parsed JSON, so they are valid UTF-8; a malformed byte
// would sort as U+FFFD.
std::u16string utf16Units(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::optional<DecodedCodePoint> decoded = decodeUtf8At(utf8, offset);
        const char32_t value = decoded ? decoded->value : kReplacementCharacter;
        offset += decoded ? decoded->length : 1;
        if (value < 0x10000) {
            units.push_back(static_cast<char16_t>(value));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

// nlohmann escapes exactly the quote, the backslash and U+0000-U+001F when
// told not to escape non-ASCII characters.
std::string scalarText(const Json& value) { return value.dump(-1, ' ', false); }

void appendCanonical(const Json& value, std::string& out) {
    if (value.is_object()) {
        std::vector<std::pair<std::u16string, const std::string*>> keys;
        keys.reserve(value.size());
        for (auto member = value.begin(); member != value.end(); ++member) {
            keys.emplace_back(utf16Units(member.key()), &member.key());
        }
        std::sort(keys.begin(), keys.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
        out += '{';
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) out += ',';
            out += scalarText(Json(*keys[i].second));
            out += ':';
            appendCanonical(value.at(*keys[i].second), out);
        }
        out += '}';
        return;
    }
    if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            appendCanonical(value[i], out);
        }
        out += ']';
        return;
    }
    out += scalarText(value);
}

}  // namespace

bool lessInUtf16Order(std::string_view left, std::string_view right) { return utf16Units(left) < utf16Units(right); }

std::string canonicalJsonText(const Json& value) {
    std::string out;
    appendCanonical(value, out);
    return out;
}

}  // namespace orvane::base
