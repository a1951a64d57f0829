// Enumerating a layout's key pairs.
#include "tests/support/input_method/double_pinyin_encoder.h"

#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"

namespace orvane::ime::testing {

// Inverts DoublePinyinDecoder by brute force: the constructor decodes all 27 x 27 = 729 key pairs
// into a map from syllable to keys, which pairFor searches and encode reads once per syllable.
DoublePinyinEncoder::DoublePinyinEncoder(PinyinInputScheme layout) {
    const std::string keys = "abcdefghijklmnopqrstuvwxyz;";
    for (const char first : keys) {
        for (const char second : keys) {
            const std::string pair{first, second};
            // try_emplace leaves an existing entry alone, so the earlier pair wins.
            pairs_.try_emplace(DoublePinyinDecoder::decodePair(pair.substr(0, 1), pair.substr(1, 1), layout), pair);
        }
    }
}

std::optional<std::string> DoublePinyinEncoder::pairFor(std::string_view syllable) const {
    const auto found = pairs_.find(syllable);
    if (found == pairs_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> DoublePinyinEncoder::encode(const std::vector<std::string>& syllables) const {
    std::string keys;
    for (const std::string& syllable : syllables) {
        const std::optional<std::string> pair = pairFor(syllable);
        // One unknown syllable discards the keys gathered so far; an empty list gives an empty
        // string.
        if (!pair) return std::nullopt;
        keys += *pair;
    }
    return keys;
}

}  // namespace orvane::ime::testing
