// Walking raw keys character by character.
#include "macos/DizadUzazar/schemes/raw_keys.h"

#include "base/utf8_decoder.h"

namespace orvane::ime {

// Splits raw keys into code points paired with slices of the same bytes, in one pass from the
// front.
std::vector<RawCharacter> rawCharactersOf(std::string_view raw) {
    std::vector<RawCharacter> characters;
    // The byte count is an upper bound, since a character takes at least one byte.
    characters.reserve(raw.size());
    for (std::size_t offset = 0; offset < raw.size();) {
        const base::DecodedCodePoint decoded = base::decodeUtf8AtOrReplacement(raw, offset);
        characters.push_back({decoded.value, raw.substr(offset, decoded.length)});
        offset += decoded.length;
    }
    return characters;
}

}  // namespace orvane::ime
