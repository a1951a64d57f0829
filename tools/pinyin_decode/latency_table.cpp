// Per-prefix-length decode latency of pinyin-decode --keystrokes.
#include "tools/pinyin_decode/latency_table.h"

#include <algorithm>
#include <cstdio>

namespace orvane::tools {

// Collects decode times per prefix length and reduces them to a median and a p99 when the table is
// written. add() only stores samples; rows() computes the percentiles afresh on each call, and
// write() formats those rows. The samples arrive by value, so sorting them here leaves the table's
// own lists untouched.
base::Microseconds nearestRankPercentile(std::vector<base::Microseconds> samples, int percent) {
    if (samples.empty()) return base::Microseconds{0};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Adding 99 before dividing rounds up: for 200 samples the p99 is (19800 + 99) / 100 = rank
    // 198.
    std::size_t rank = (static_cast<std::size_t>(percent) * n + 99) / 100;  // ceil(p × n / 100)
    // A percent of 0 gives rank 0, which would index before the first sample.
    rank = std::clamp<std::size_t>(rank, 1, n);
    return samples[rank - 1];
}

void LatencyTable::add(int prefixLength, base::Microseconds elapsed) { samples_[prefixLength].push_back(elapsed); }

std::vector<LatencyTable::Row> LatencyTable::rows() const {
    std::vector<Row> rows;
    for (const auto& [length, samples] : samples_) {
        rows.push_back({length, samples.size(), nearestRankPercentile(samples, 50), nearestRankPercentile(samples, 99)});
    }
    return rows;
}

void LatencyTable::write(std::ostream& out) const {
    const auto milliseconds = [](base::Microseconds value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value.count()) / 1000.0);
        return std::string(buffer);
    };
    out << "prefix length\tdecodes\tmedian ms\tp99 ms\n";
    for (const Row& row : rows()) {
        out << row.prefixLength << '\t' << row.decodes << '\t' << milliseconds(row.median) << '\t'
            << milliseconds(row.p99) << '\n';
    }
}

}  // namespace orvane::tools
