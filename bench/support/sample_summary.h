// Summaries of benchmark samples that programs timing whole processes share.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::bench {

// The machine's 1-minute load average: other work on the machine shows in
// every figure of a process-timing benchmark, so its report says how busy
// the machine was.
inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    if (!(in >> oneMinute)) return "unknown";
    return oneMinute;
}

// The nearest-rank percentile: a value that was measured, never one between two.
inline double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(rank, values.size() - 1)];
}

}  // namespace orvane::bench
