// Weighted character n-gram counting and normalisation into count tables.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::tools {

// One finished table: (key, count) in the order its file stores them.
using CountRecords = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

struct CountTables {
    CountRecords bigram;    // unsigned key order
    CountRecords trigram;   // unsigned key order
    CountRecords fourgram;  // signed key order
};

struct NormalisationOptions {
    // Counts are scaled to this many characters of input, so the scores that
    // sum raw log counts keep their tuning when the input changes size. The
    // scale sets how much a seen n-gram outweighs an unseen one (ln(1 + count)
    // is 0 for the unseen): on the development set 1e9 beat 1e8 and 3e7, and
    // 3e9 and 1e10 gained nothing more.
    double referenceCharacters = 1e9;
    // Records whose scaled count is below this are left out (0 and 1 both
    // keep every n-gram seen at all after rounding).
    std::uint32_t minimumCount = 1;
};

// Accumulates (key, weight) pairs and folds equal keys together whenever the
// pending list doubles, so memory follows the number of distinct n-grams.
class KeyAccumulator {
public:
    void add(std::uint64_t key, double weight);
    // Sorted by unsigned key, keys unique.
    std::vector<std::pair<std::uint64_t, double>> take();

private:
    void compact();

    std::vector<std::pair<std::uint64_t, double>> entries_;
    std::size_t compactedSize_ = 0;
};

class NgramCounter {
public:
    // Counts one run of Han characters seen `weight` times: a start record
    // (previous 0) for its first character, then every bigram, trigram and
    // fourgram inside the run.
    void addRun(std::u32string_view run, double weight);

    // Weighted number of characters counted so far.
    double characters() const { return characters_; }

    // Scales every count by referenceCharacters / characters(), rounds,
    // clamps to 32 bits and sorts each table in its file order.
    CountTables finish(const NormalisationOptions& options) &&;

private:
    KeyAccumulator bigrams_;
    KeyAccumulator trigrams_;
    KeyAccumulator fourgrams_;
    double characters_ = 0;
};

}  // namespace orvane::tools
