// Counting cohesive corpus phrases and adding them to the lexicon's rows.
#include "tools/pinyin_lexicon/corpus_phrase_counter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "tools/corpus/han_runs.h"
#include "tools/pinyin_lexicon/reading_inference.h"

namespace orvane::tools {
namespace {

// Up to five scalars (21 bits each) packed into two words: the first three in `head`,
// the rest and the length in `tail`.
struct PackedRun {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    // Gives the ordering that std::set needs and the equality that the hash maps need.
    auto operator<=>(const PackedRun&) const = default;
};

// Takes at most five scalars; more would shift bits out of a word. For a run ABCD, `head` holds A,
// B and C, and `tail` holds D shifted left by 3 with the length 4 in the low three bits. The
// length keeps runs of different sizes from sharing a key.
PackedRun pack(std::u32string_view run) {
    PackedRun key;
    for (std::size_t i = 0; i < run.size(); ++i) {
        std::uint64_t& part = i < 3 ? key.head : key.tail;
        part = (part << 21) | (run[i] & 0x1FFFFF);
    }
    key.tail = (key.tail << 3) | run.size();
    return key;
}

struct PackedRunHash {
    std::size_t operator()(const PackedRun& key) const {
        return std::hash<std::uint64_t>{}(key.head ^ (key.tail * 0x9E3779B97F4A7C15ULL));
    }
};

// Slides a window of `length` scalars over each Han run, overlaps included: a run of five gives
// two windows of four, and a shorter run gives none. Writing the bound as `at + length` avoids an
// unsigned underflow for those short runs.
template <typename Visit>
void forEachRun(const std::vector<BalancedSource>& sources, std::size_t length, Visit&& visit) {
    for (const BalancedSource& source : sources) {
        forEachHanRun(source.text, [&](std::u32string_view run) {
            for (std::size_t at = 0; at + length <= run.size(); ++at) visit(run.substr(at, length), source.factor);
        });
    }
}

}  // namespace

std::vector<CountedPhrase> CorpusPhraseCounter::count(const std::vector<BalancedSource>& sources,
                                                      const PhraseOptions& options) {
    // Four is the limit because the extensions are one character longer, and five scalars are the
    // most that pack can hold.
    if (options.length < 2 || options.length > 4)
        throw std::invalid_argument("phrases are counted with 2 to 4 characters");
    const std::size_t length = options.length;
    std::unordered_map<PackedRun, double, PackedRunHash> phrases;
    forEachRun(sources, length, [&](std::u32string_view run, double factor) { phrases[pack(run)] += factor; });
    // Pruning before the second pass keeps the extension map small, since only runs that begin or
    // end with a surviving phrase are counted there.
    std::erase_if(phrases, [&](const auto& phrase) { return phrase.second < options.smallestCount; });

    // Only the extensions of the phrases kept so far matter.
    std::unordered_map<PackedRun, double, PackedRunHash> extensions;
    forEachRun(sources, length + 1, [&](std::u32string_view run, double factor) {
        if (phrases.contains(pack(run.substr(0, length))) || phrases.contains(pack(run.substr(1)))) {
            extensions[pack(run)] += factor;
        }
    });
    std::unordered_map<PackedRun, double, PackedRunHash> largestExtension;
    std::vector<CountedPhrase> kept;
    std::set<PackedRun> seen;
    // Extension counts are complete only after the previous pass, so a further one finds the
    // largest extension of each phrase, taken over both its left and right neighbours.
    forEachRun(sources, length + 1, [&](std::u32string_view run, double) {
        const auto extension = extensions.find(pack(run));
        if (extension == extensions.end()) return;
        for (const std::u32string_view part : {run.substr(0, length), run.substr(1)}) {
            double& largest = largestExtension[pack(part)];
            largest = std::max(largest, extension->second);
        }
    });
    // The maps hold packed keys, so the corpus is walked once more to get the text back. `seen`
    // lets each distinct phrase be judged only at its first occurrence.
    forEachRun(sources, length, [&](std::u32string_view run, double) {
        const PackedRun key = pack(run);
        const auto phrase = phrases.find(key);
        if (phrase == phrases.end() || !seen.insert(key).second) return;
        const auto extension = largestExtension.find(key);
        const double largest = extension == largestExtension.end() ? 0 : extension->second;
        // With a share of 0.4, a phrase counted 100 times is dropped when one extension has 41
        // occurrences and stays when the largest has 39.
        if (largest > options.largestExtensionShare * phrase->second) return;
        kept.push_back({engine::encodeUtf8(run), phrase->second});
    });
    // Sorting by text makes the result independent of the order in which the corpus was walked.
    std::sort(kept.begin(), kept.end(), [](const CountedPhrase& a, const CountedPhrase& b) { return a.text < b.text; });
    return kept;
}

std::size_t addCorpusPhrases(std::vector<LexiconRow>& rows, const std::vector<CountedPhrase>& phrases,
                             double weightedCharacters, const PhraseOptions& options, double weightDivisor) {
    // An empty corpus has no rate to compute, and the division below needs a positive total.
    if (weightedCharacters <= 0) return 0;
    const ReadingInference::KnownReadings known = knownReadingsOf(rows);
    const ReadingInference inference(known);
    const WeightScale scale{.divisor = weightDivisor};
    std::vector<LexiconRow> added;
    for (const CountedPhrase& phrase : phrases) {
        if (known.contains(phrase.text)) continue;  // spelt already, under some reading
        const auto syllables = inference.infer(phrase.text);
        if (!syllables) continue;
        // For example, 60 occurrences in 30 million characters are 2000 per 10^9; a weightShare of
        // 0.1 makes that 200 before storedWeight applies the divisor.
        const double perBillion = phrase.count * 1e9 / weightedCharacters;
        added.push_back(spelledRow(*syllables, phrase.text, scale.storedWeight(options.weightShare * perBillion)));
    }
    return mergeAddedRows(rows, std::move(added));
}

}  // namespace orvane::tools
