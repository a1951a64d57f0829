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

// What a stored count estimates. `occurrences` keeps how often each n-gram
// occurs (scaled to the reference size). `conditional` stores how likely the
// last character is after the ones before it, times a scale per order: the
// scores sum ln(1 + count) per character, and with plain occurrences a
// frequent character earns credit twice, once as the continuation and again
// as the context of the next character (他 beats 她 after any context), so
// the stored figure is divided by how often its context occurs instead.
enum class CountEstimate { occurrences, conditional };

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
    CountEstimate estimate = CountEstimate::occurrences;
    // Conditional estimates only: probability 1 is stored as this count, per
    // order. The bigram's sets what one more character is worth against the
    // per-word penalty; the larger ones of the longer orders give every seen
    // trigram and four-gram a fixed bonus over an unseen one, since in counts
    // this sparse having been seen at all is evidence.
    struct ConditionalScales {
        double bigram = 3e4;
        double trigram = 1e5;
        double fourgram = 3e6;
    };
    ConditionalScales conditionalScales;
    // Conditional estimates only: added to every context's (weighted) total,
    // so a context seen a handful of times cannot promise certainty.
    double contextDiscount = 50;
};

// A four-gram before hashing: its first three characters packed as a trigram
// key, then the last one. Kept whole until the counts are final because the
// conditional estimate needs the context, which the hash loses.
struct FourgramKey {
    std::uint64_t context = 0;
    char32_t last = 0;
    auto operator<=>(const FourgramKey&) const = default;
};

// Accumulates (key, weight) pairs and folds equal keys together whenever the
// pending list doubles, so memory follows the number of distinct n-grams.
template <typename Key>
class KeyAccumulator {
public:
    void add(Key key, double weight);
    // Sorted by key, keys unique.
    std::vector<std::pair<Key, double>> take();

private:
    void compact();

    std::vector<std::pair<Key, double>> entries_;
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
    KeyAccumulator<std::uint64_t> bigrams_;
    KeyAccumulator<std::uint64_t> trigrams_;
    KeyAccumulator<FourgramKey> fourgrams_;
    double characters_ = 0;
};

}  // namespace orvane::tools
