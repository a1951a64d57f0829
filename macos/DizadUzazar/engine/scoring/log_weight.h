// How a lexicon word's weight enters every score, in decoding and in recovery alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvane::engine {

// ln(1 + max(weight, 0)).
inline double logWeight(std::int64_t weight) {
    return std::log1p(static_cast<double>(std::max<std::int64_t>(weight, 0)));
}

}  // namespace orvane::engine
