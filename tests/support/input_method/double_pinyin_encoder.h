// Full pinyin back to double-pinyin keys, for tests and benchmarks: every key
// pair of a layout decoded once, and each syllable written with the first
// pair (in key order) that gives it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime::testing {

class DoublePinyinEncoder {
public:
    explicit DoublePinyinEncoder(PinyinInputScheme layout);

    // The two keys that give `syllable`; none when the layout has no pair for it.
    std::optional<std::string> pairFor(std::string_view syllable) const;

    // The keys of syllables in order (no separators); none when one has no pair.
    std::optional<std::string> encode(const std::vector<std::string>& syllables) const;

private:
    std::map<std::string, std::string, std::less<>> pairs_;
};

}  // namespace orvane::ime::testing
