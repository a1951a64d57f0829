// How well typed letters fit a reading: one piece per syllable, abbreviations
// and one typing error per syllable allowed.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// The cost of typing `piece` for `syllable`: 0 when equal, 0.5 + 0.25 per
// missing letter for an abbreviation, 2.5 for two swapped neighbours, 3.5 for
// one letter missing or extra, 4.5 for one wrong letter; none otherwise.
// Every wrong letter costs the same: there is no keyboard-distance weighting.
std::optional<double> typingCost(std::string_view piece, std::string_view syllable);

// The cheapest split of `input` into one piece of 1 to 7 letters per syllable
// of `reading`, no piece crossing a member of `boundaries` and every letter
// covered. None when no split fits or `cancelled` answers true (asked once
// per syllable). Linear in the number of syllables.
std::optional<double> alignmentCost(std::string_view input, const std::set<int>& boundaries,
                                    const std::vector<std::string>& reading, const CancellationProbe& cancelled);

}  // namespace orvane::engine
