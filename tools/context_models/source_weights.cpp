// Per-source factors: explicit weights, then a cap on any one source's share.
#include "tools/context_models/source_weights.h"

#include <stdexcept>

namespace orvane::tools {

std::vector<double> balanceFactors(const std::vector<SourceSize>& sizes, const SourceBalance& balance) {
    std::vector<double> factors;
    std::vector<double> weighted;
    for (const SourceSize& source : sizes) {
        const auto found = balance.weights.find(source.name);
        const double factor = found == balance.weights.end() ? 1.0 : found->second;
        if (factor < 0) throw std::invalid_argument("negative weight for source " + source.name);
        factors.push_back(factor);
        weighted.push_back(factor * source.characters);
    }
    if (!balance.maximumShare) return factors;
    const double share = *balance.maximumShare;
    if (!(share > 0 && share <= 1)) throw std::invalid_argument("the maximum source share must lie in (0, 1]");

    // Grow the capped set until no uncapped source exceeds the cap of the
    // total the capped set implies: total = uncappedSum / (1 - capped * share).
    // When every source ends up capped they share the total equally; only
    // the ratios matter, since the counts are normalised afterwards.
    std::vector<bool> capped(sizes.size(), false);
    std::size_t cappedCount = 0;
    double total = 0;
    for (double weightedSum : weighted) total += weightedSum;
    for (bool changed = true; changed && cappedCount < sizes.size();) {
        changed = false;
        double uncappedSum = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (!capped[i]) uncappedSum += weighted[i];
        }
        const double remaining = 1 - static_cast<double>(cappedCount) * share;
        if (remaining <= 0) break;
        total = uncappedSum / remaining;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (!capped[i] && weighted[i] > share * total) {
                capped[i] = true;
                ++cappedCount;
                changed = true;
            }
        }
    }
    const bool allCapped = cappedCount == sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!capped[i] || sizes[i].characters <= 0) continue;
        const double target = allCapped ? total / static_cast<double>(sizes.size()) : share * total;
        factors[i] = target / sizes[i].characters;
    }
    return factors;
}

}  // namespace orvane::tools
