// Strict UTF-8 decoding with the malformed-input policies its callers need.
#include "base/utf8_decoder.h"

namespace orvane::base {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

}  // namespace

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeUtf8At(text, offset);
        if (!decoded) return offset;
        // Steps over whole sequences, so a truncated one is reported where it begins: "a\xE4\xB8"
        // gives 1, not the end of the text.
        offset += decoded->length;
    }
    return std::nullopt;
}

bool isValidUtf8(std::string_view text) { return !firstInvalidUtf8(text).has_value(); }

std::string replaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        if (const auto decoded = decodeUtf8At(text, offset)) {
            out.append(text.substr(offset, decoded->length));
            offset += decoded->length;
        } else {
            out += kReplacementBytes;
            // Decoding resumes at the very next byte, so a broken sequence can give several
            // replacements: E4 B8 followed by 'a' becomes two U+FFFD and then 'a'.
            ++offset;
        }
    }
    return out;
}

}  // namespace orvane::base
