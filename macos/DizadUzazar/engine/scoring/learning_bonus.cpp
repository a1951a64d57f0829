// Learning bonus.
#include "macos/DizadUzazar/engine/scoring/learning_bonus.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvane::engine {
namespace {

// Turns the stored count for a pair of letters and text into a bonus that grows in ever smaller
// steps and stops at the cap.
constexpr double kBonusFactor = 2.0;
constexpr double kBonusCap = 8.0;

}  // namespace

std::int64_t learnedCount(const LearnedCounts& learned, std::string_view letters, std::string_view text) {
    const auto forInput = learned.find(std::string(letters));
    if (forInput == learned.end()) return 0;
    const auto forText = forInput->second.find(std::string(text));
    return forText == forInput->second.end() ? 0 : forText->second;
}

double learningBonus(const LearnedCounts& learned, std::string_view letters, std::string_view text) {
    if (learned.empty()) return 0;
    // Negative counts become 0 first, since log1p gives minus infinity at -1 and NaN below it.
    const auto count = static_cast<double>(std::max<std::int64_t>(learnedCount(learned, letters, text), 0));
    return std::min(kBonusFactor * std::log1p(count), kBonusCap);
}

}  // namespace orvane::engine
