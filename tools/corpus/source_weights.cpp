// Per-source factors: explicit weights, then a cap on any one source's share.
#include "tools/corpus/source_weights.h"

#include <stdexcept>

namespace orvane::tools {

void SourceBalance::addWeight(std::string_view assignment) {
    const auto equals = assignment.find('=');
    const std::string name(assignment.substr(0, equals));
    const std::string factorText(equals == std::string_view::npos ? "" : assignment.substr(equals + 1));
    std::size_t used = 0;
    double factor = -1;
    try {
        factor = std::stod(factorText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (name.empty() || factorText.empty() || used != factorText.size() || !(factor >= 0))
        throw std::invalid_argument("--source-weight needs NAME=FACTOR with a factor of 0 or more, not \"" +
                                    std::string(assignment) + "\"");
    weights[name] = factor;
}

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
