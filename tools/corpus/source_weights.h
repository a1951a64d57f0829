// How much each corpus source counts towards the n-gram tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

struct SourceBalance {
    // Multiplier per source name (a register that fits typing poorly, such
    // as old news, gets less than 1). Sources not listed count 1.
    std::map<std::string, double> weights;
    // Upper bound on any one source's share of the weighted characters, in
    // (0, 1]; a source above it is scaled down to exactly the bound.
    std::optional<double> maximumShare;

    // Reads "NAME=FACTOR" (a --source-weight value) into `weights`. Throws
    // std::invalid_argument for anything else or a factor below 0.
    void addWeight(std::string_view assignment);
};

struct SourceSize {
    std::string name;
    double characters = 0;  // Han characters the source holds
};

// The factor each source's counts are multiplied by, in the order of `sizes`.
// The cap is solved exactly: capped sources each get maximumShare of the
// final total, the others keep their weighted size. Throws
// std::invalid_argument for a weight below 0 or a share outside (0, 1].
std::vector<double> balanceFactors(const std::vector<SourceSize>& sizes, const SourceBalance& balance);

}  // namespace orvane::tools
