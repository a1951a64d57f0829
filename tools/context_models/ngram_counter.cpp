// N-gram keys per run, compaction, and the scaled 32-bit counts.
#include "tools/context_models/ngram_counter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "macos/DizadUzazar/engine/model/context_model_keys.h"

namespace orvane::tools {
namespace {

constexpr std::size_t kMinimumCompactionSize = 1 << 20;

CountRecords scale(std::vector<std::pair<std::uint64_t, double>> weighted, double factor,
                   std::uint32_t minimumCount) {
    constexpr double kMaximumCount = std::numeric_limits<std::uint32_t>::max();
    CountRecords records;
    records.reserve(weighted.size());
    for (const auto& [key, weight] : weighted) {
        const double count = std::min(std::round(weight * factor), kMaximumCount);
        if (count >= 1 && count >= minimumCount) records.emplace_back(key, static_cast<std::uint32_t>(count));
    }
    return records;
}

}  // namespace

void KeyAccumulator::add(std::uint64_t key, double weight) {
    entries_.emplace_back(key, weight);
    if (entries_.size() >= std::max(kMinimumCompactionSize, 2 * compactedSize_)) compact();
}

void KeyAccumulator::compact() {
    std::sort(entries_.begin(), entries_.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (kept > 0 && entries_[kept - 1].first == entries_[i].first) {
            entries_[kept - 1].second += entries_[i].second;
        } else {
            entries_[kept++] = entries_[i];
        }
    }
    entries_.resize(kept);
    compactedSize_ = kept;
}

std::vector<std::pair<std::uint64_t, double>> KeyAccumulator::take() {
    compact();
    compactedSize_ = 0;
    return std::exchange(entries_, {});
}

void NgramCounter::addRun(std::u32string_view run, double weight) {
    if (weight <= 0) return;
    for (std::size_t i = 0; i < run.size(); ++i) {
        bigrams_.add(engine::bigramKey(i > 0 ? run[i - 1] : 0, run[i]), weight);
        if (i >= 2) trigrams_.add(engine::trigramKey(run[i - 2], run[i - 1], run[i]), weight);
        if (i >= 3) fourgrams_.add(engine::fourgramKey(run.substr(i - 3, 4)), weight);
    }
    characters_ += weight * static_cast<double>(run.size());
}

CountTables NgramCounter::finish(const NormalisationOptions& options) && {
    const double factor = characters_ > 0 ? options.referenceCharacters / characters_ : 0;
    CountTables tables;
    tables.bigram = scale(bigrams_.take(), factor, options.minimumCount);
    tables.trigram = scale(trigrams_.take(), factor, options.minimumCount);
    tables.fourgram = scale(fourgrams_.take(), factor, options.minimumCount);
    std::sort(tables.fourgram.begin(), tables.fourgram.end(), [](const auto& a, const auto& b) {
        return static_cast<std::int64_t>(a.first) < static_cast<std::int64_t>(b.first);
    });
    return tables;
}

}  // namespace orvane::tools
