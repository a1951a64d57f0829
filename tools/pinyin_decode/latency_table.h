// Decode times grouped by how many characters of the input had been typed.
#pragma once

#include <map>
#include <ostream>
#include <vector>

#include "base/instant.h"

namespace orvane::tools {

// Percentiles are nearest-rank: the p-th percentile of n sorted samples is
// the one at rank ceil(p × n / 100) (1-based), so the median of 1, 2, 3, 4 is
// 2 and the p99 of fewer than 100 samples is the largest.
class LatencyTable {
public:
    void add(int prefixLength, base::Microseconds elapsed);

    struct Row {
        int prefixLength = 0;
        std::size_t decodes = 0;
        base::Microseconds median{0};
        base::Microseconds p99{0};

        friend bool operator==(const Row&, const Row&) = default;
    };

    // One row per prefix length seen, shortest first.
    std::vector<Row> rows() const;

    // A header line, then per row: prefix length, decodes, median ms, p99 ms,
    // separated by tabs (milliseconds with three decimals).
    void write(std::ostream& out) const;

private:
    std::map<int, std::vector<base::Microseconds>> samples_;
};

// Nearest-rank percentile of `samples` (any order); 0 for no samples.
base::Microseconds nearestRankPercentile(std::vector<base::Microseconds> samples, int percent);

}  // namespace orvane::tools
