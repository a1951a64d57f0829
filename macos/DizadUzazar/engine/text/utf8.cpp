// UTF-8 validation, repair and first-scalar decoding, through the shared strict decoder.
#include "macos/DizadUzazar/engine/text/utf8.h"

#include "base/utf8_decoder.h"

namespace orvane::engine {

// Validation and repair go whole to the shared decoder, while the two first-scalar functions
// decode only at offset 0, so bad bytes further on do not affect them.
bool isValidUtf8(std::string_view bytes) { return base::isValidUtf8(bytes); }

std::string repairUtf8(std::string_view bytes) { return base::replaceInvalidUtf8(bytes); }

std::optional<char32_t> firstScalar(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto decoded = base::decodeUtf8At(text, 0);
    if (!decoded) return std::nullopt;
    return decoded->value;
}

std::string_view firstScalarBytes(std::string_view text) {
    if (text.empty()) return {};
    const auto decoded = base::decodeUtf8At(text, 0);
    // Undecodable bytes still give one byte, so non-empty text never gives an empty view.
    return text.substr(0, decoded ? decoded->length : 1);
}

}  // namespace orvane::engine
