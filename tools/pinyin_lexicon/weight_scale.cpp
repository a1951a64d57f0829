// Evidence to occurrences to stored weights.
#include "tools/pinyin_lexicon/weight_scale.h"

#include <algorithm>
#include <cmath>

namespace orvane::tools {

// Turns evidence into expected occurrences and those into an integer weight. A model probability
// takes precedence, then a positive essay count, then jieba's; only the counted estimates are
// capped by modelFloor. A log10 of -6 with share 0.5 gives 500 occurrences, stored as 25 with
// divisor 20.
double WeightScale::occurrences(const WordEvidence& evidence, double readingShare) const {
    const double share = std::clamp(readingShare, 0.0, 1.0);
    if (evidence.modelLog10) return std::pow(10.0, *evidence.modelLog10) * 1e9 * share;
    double counted = 0;
    if (evidence.essayCount.value_or(0) > 0) {
        counted = static_cast<double>(*evidence.essayCount) * kEssayFactor;
    } else if (evidence.jiebaCount) {
        counted = static_cast<double>(*evidence.jiebaCount) * kJiebaFactor;
    }
    return std::min(counted, modelFloor) * share;
}

std::int64_t WeightScale::storedWeight(double occurrences) const {
    const double scaled = std::round(occurrences / divisor);
    // Written as a negation so that NaN also ends up as 1.
    if (!(scaled >= 1)) return 1;
    // Stays below the largest int64 value, which keeps the cast defined.
    constexpr double kLargest = 9.0e18;
    return static_cast<std::int64_t>(std::min(scaled, kLargest));
}

}  // namespace orvane::tools
