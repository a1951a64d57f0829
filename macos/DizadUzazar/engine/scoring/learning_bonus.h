// The bounded bonus for a text the user chose before for the same letters.
#pragma once

#include <string_view>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"

namespace orvane::engine {

// min(2 ln(1 + c), 8) for the stored count c (0 when absent or negative):
// 0 for a text never chosen, about 1.386 after one choice, 8 from 54 on.
double learningBonus(const LearnedCounts& learned, std::string_view letters, std::string_view text);

// The stored count, 0 when absent.
std::int64_t learnedCount(const LearnedCounts& learned, std::string_view letters, std::string_view text);

}  // namespace orvane::engine
