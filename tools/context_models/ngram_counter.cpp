// N-gram keys per run, compaction, and the scaled 32-bit counts.
#include "tools/context_models/ngram_counter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "macos/DizadUzazar/engine/model/context_model_keys.h"

namespace orvane::tools {
namespace {

// Turns runs of characters into packed n-gram keys with weights, then into sorted tables of 32-bit
// counts. The counter feeds one accumulator per order, and each accumulator buffers pairs and now
// and then sorts and merges them to limit memory. Finishing drains all three, scales by one
// overall factor or by context totals, and hashes the four-grams last. The context division relies
// on the sorted order in which the accumulators hand over their entries.
constexpr std::size_t kMinimumCompactionSize = 1 << 20;
constexpr std::uint64_t kScalarMask = (std::uint64_t{1} << engine::kScalarBits) - 1;

template <typename Key>
using Weighted = std::vector<std::pair<Key, double>>;

// Sorts by key and sums the weights of equal keys into one entry.
template <typename Key>
void sortAndFoldEqualKeys(Weighted<Key>& entries) {
    // Pairs compare by key and then by weight, so equal keys become neighbours: (5,1), (3,2),
    // (5,4) folds to (3,2), (5,5).
    std::sort(entries.begin(), entries.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (kept > 0 && entries[kept - 1].first == entries[i].first) {
            entries[kept - 1].second += entries[i].second;
        } else {
            // kept never exceeds i, so compacting in place cannot overwrite an entry not yet read.
            entries[kept++] = entries[i];
        }
    }
    entries.resize(kept);
}

// `weighted` is sorted, so the n-grams of one context sit side by side.
template <typename Key, typename ContextOf>
void divideByContextTotals(Weighted<Key>& weighted, ContextOf contextOf, double scale, double discount) {
    for (std::size_t begin = 0; begin < weighted.size();) {
        const auto context = contextOf(weighted[begin].first);
        std::size_t end = begin;
        double total = 0;
        // end starts at begin, whose context matches itself, so each group holds at least one
        // entry and the outer loop advances.
        for (; end < weighted.size() && contextOf(weighted[end].first) == context; ++end) total += weighted[end].second;
        // With scale 30000, discount 50 and a context total of 150 the factor is 150, so a weight
        // of 100 becomes 15000. Without the discount it would be 20000.
        const double factor = scale / (total + discount);
        for (std::size_t i = begin; i < end; ++i) weighted[i].second *= factor;
        begin = end;
    }
}

// Hashes every four-gram into its file key; colliding four-grams are summed.
Weighted<std::uint64_t> hashFourgrams(const Weighted<FourgramKey>& fourgrams) {
    Weighted<std::uint64_t> hashed;
    hashed.reserve(fourgrams.size());
    for (const auto& [key, weight] : fourgrams) {
        // The first character sits in the highest bits and needs no mask; the other two are cut
        // out with kScalarMask.
        const std::array<char32_t, 4> characters{
            static_cast<char32_t>(key.context >> (2 * engine::kScalarBits)),
            static_cast<char32_t>((key.context >> engine::kScalarBits) & kScalarMask),
            static_cast<char32_t>(key.context & kScalarMask), key.last};
        hashed.emplace_back(engine::fourgramKey({characters.data(), characters.size()}), weight);
    }
    // Hashing scatters the sorted order, so the entries must be sorted again before equal keys can
    // be folded.
    sortAndFoldEqualKeys(hashed);
    return hashed;
}

CountRecords scale(const Weighted<std::uint64_t>& weighted, double factor, std::uint32_t minimumCount) {
    constexpr double kMaximumCount = std::numeric_limits<std::uint32_t>::max();
    CountRecords records;
    records.reserve(weighted.size());
    for (const auto& [key, weight] : weighted) {
        // Clamped before the cast, since converting a double beyond the 32-bit range is undefined
        // behaviour.
        const double count = std::min(std::round(weight * factor), kMaximumCount);
        // The test against 1 drops counts that round to 0, such as 0.4, even when the minimum is
        // 0.
        if (count >= 1 && count >= minimumCount) records.emplace_back(key, static_cast<std::uint32_t>(count));
    }
    return records;
}

}  // namespace

template <typename Key>
void KeyAccumulator<Key>::add(Key key, double weight) {
    entries_.emplace_back(key, weight);
    // Waiting until the list has doubled keeps sorting rare: with 900000 distinct keys after one
    // compaction, the next comes at 1800000 entries. Below 2^20 entries it never runs from here.
    if (entries_.size() >= std::max(kMinimumCompactionSize, 2 * compactedSize_)) compact();
}

template <typename Key>
void KeyAccumulator<Key>::compact() {
    sortAndFoldEqualKeys(entries_);
    compactedSize_ = entries_.size();
}

template <typename Key>
std::vector<std::pair<Key, double>> KeyAccumulator<Key>::take() {
    // Entries added since the last compaction are still unsorted and may repeat keys.
    compact();
    compactedSize_ = 0;
    return std::exchange(entries_, {});
}

// The member templates are defined in this source file, so another key type needs its own
// instantiation here to link elsewhere.
template class KeyAccumulator<std::uint64_t>;
template class KeyAccumulator<FourgramKey>;

void NgramCounter::addRun(std::u32string_view run, double weight) {
    if (weight <= 0) return;
    for (std::size_t i = 0; i < run.size(); ++i) {
        // A run ABC adds the bigrams 0A, AB and BC, one trigram ABC and no four-gram.
        bigrams_.add(engine::bigramKey(i > 0 ? run[i - 1] : 0, run[i]), weight);
        if (i >= 2) trigrams_.add(engine::trigramKey(run[i - 2], run[i - 1], run[i]), weight);
        if (i >= 3) fourgrams_.add({engine::trigramKey(run[i - 3], run[i - 2], run[i - 1]), run[i]}, weight);
    }
    characters_ += weight * static_cast<double>(run.size());
}

CountTables NgramCounter::finish(const NormalisationOptions& options) && {
    auto bigrams = bigrams_.take();
    auto trigrams = trigrams_.take();
    auto fourgrams = fourgrams_.take();
    // With nothing counted the factor is 0 rather than a division by zero, and the tables come out
    // empty.
    double factor = characters_ > 0 ? options.referenceCharacters / characters_ : 0;
    if (options.estimate == CountEstimate::conditional) {
        // Shifting out the last character leaves the context: one character for a bigram key, two
        // for a trigram key.
        const auto leadingCharacters = [](std::uint64_t key) { return key >> engine::kScalarBits; };
        const auto& scales = options.conditionalScales;
        divideByContextTotals(bigrams, leadingCharacters, scales.bigram, options.contextDiscount);
        divideByContextTotals(trigrams, leadingCharacters, scales.trigram, options.contextDiscount);
        divideByContextTotals(fourgrams, [](const FourgramKey& key) { return key.context; }, scales.fourgram,
                              options.contextDiscount);
        // The division above has already applied the scales, so the reference size plays no part
        // in this mode.
        factor = 1;
    }
    CountTables tables;
    tables.bigram = scale(bigrams, factor, options.minimumCount);
    tables.trigram = scale(trigrams, factor, options.minimumCount);
    tables.fourgram = scale(hashFourgrams(fourgrams), factor, options.minimumCount);
    // hashFourgrams leaves unsigned order, but this table is stored in signed order, where keys
    // with the top bit set come first.
    std::sort(tables.fourgram.begin(), tables.fourgram.end(), [](const auto& a, const auto& b) {
        return static_cast<std::int64_t>(a.first) < static_cast<std::int64_t>(b.first);
    });
    return tables;
}

}  // namespace orvane::tools
