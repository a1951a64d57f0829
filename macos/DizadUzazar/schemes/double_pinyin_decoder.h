// Double-pinyin key pairs to full-pinyin syllables in the three layouts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// One syllable decoded from a key pair (complete) or a lone key (not complete).
struct SyllableUnit {
    std::string syllable;  // full pinyin, lower case, ü written "v"; empty for a lone ";"
    int rawEnd = 0;        // index in the raw characters just after its keys
    bool isComplete = false;

    friend bool operator==(const SyllableUnit&, const SyllableUnit&) = default;
};

// Pure functions over constant tables: the first key of a pair gives the
// initial, the second the final, some finals depending on the initial.
// Raw keys are UTF-8; a character is one Unicode scalar, and anything outside
// the tables (digits, punctuation) passes through as itself.
//
// Thread use: any thread; nothing here changes after it is built.
class DoublePinyinDecoder {
public:
    // The segmentation of `raw` into units, separators ("'" and "′") ending a
    // pair and giving no unit. With `singleAt`, the key at that raw index
    // stands alone when a unit starts there; the keys after it pair anew.
    static std::vector<SyllableUnit> parts(std::string_view raw, PinyinInputScheme scheme,
                                           std::optional<int> singleAt = std::nullopt);

    // The syllables of `parts` without a lone-key index, joined with "'".
    static std::string decode(std::string_view raw, PinyinInputScheme scheme);

    // One syllable from two keys (lower case). Full pinyin takes the second
    // key as the final.
    static std::string decodePair(std::string_view first, std::string_view second, PinyinInputScheme scheme);

    static std::string initial(std::string_view key);
    static std::string flypyFinal(std::string_view key, std::string_view initial);
    static std::string naturalFinal(std::string_view key, std::string_view initial);
    static std::string microsoftFinal(std::string_view key, std::string_view initial);
};

}  // namespace orvane::ime
