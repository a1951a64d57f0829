// A text metric with round numbers, for exact layout figures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

namespace orvane::ime::testing {

// Every label is 10 wide; every character of a candidate 14.
class FixedTextMeasure final : public CandidateTextMeasure {
public:
    double labelWidth(std::string_view /*label*/) const override { return 10; }
    double candidateWidth(std::string_view text) const override {
        double characters = 0;
        for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        return 14 * characters;
    }
};

// Distinct one-character candidates (一, 丁, 丂, …): 38 wide with a label,
// 28 without, so every column stays at the 40 minimum.
inline std::vector<std::string> numberedCandidates(int count) {
    std::vector<std::string> candidates;
    for (int i = 0; i < count; ++i) {
        const char32_t scalar = U'\u4E00' + static_cast<char32_t>(i);
        candidates.push_back({static_cast<char>(0xE0 | (scalar >> 12)), static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (scalar & 0x3F))});
    }
    return candidates;
}

}  // namespace orvane::ime::testing
