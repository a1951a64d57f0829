// Unified candidate score: best word split under the probability model.
#include "macos/DizadUzazar/engine/scoring/candidate_scorer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "macos/DizadUzazar/engine/algo/alignment_cost.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/scoring/learning_bonus.h"

namespace orvane::engine {

std::optional<double> CandidateScorer::unifiedScore(const MacOSPinyinCandidate& candidate, std::string_view input,
                                                    const std::set<int>& boundaries, std::string_view context,
                                                    const CancellationProbe& cancelled) const {
    const auto alignment = alignmentCost(input, boundaries, candidate.reading, cancelled);
    if (!alignment) return std::nullopt;
    const std::u32string characters = decodeScalars(candidate.text);
    const std::size_t k = characters.size();
    if (k != candidate.reading.size()) return std::nullopt;

    constexpr double kUnreached = -std::numeric_limits<double>::infinity();
    std::vector<double> best(k + 1, kUnreached);  // best[i]: best split of the first i characters
    best[0] = 0;
    const std::string contextText(context);
    // The split being tried: the word runs from character `from` up to `to`.
    std::size_t from = 0;
    std::size_t to = 0;
    std::string previous;
    // Made once per candidate: a visitor holding this many references is
    // allocated, and a candidate tries dozens of words.
    const std::function<void(const Entry&)> scoreWord = [&](const Entry& entry) {
        const double score = modelWordScore(model_, cache_, {entry.pinyin, entry.text,
                                                             static_cast<double>(entry.weight)}, previous);
        best[to] = std::max(best[to], best[from] + score);
    };
    for (from = 0; from < k; ++from) {
        if (cancelled()) return std::nullopt;
        if (best[from] == kUnreached) continue;
        previous = contextText + encodeUtf8(std::u32string_view(characters).substr(0, from));
        std::string key;
        for (to = from + 1; to <= std::min(from + kLongestWord, k); ++to) {
            key += candidate.reading[to - 1];
            const std::string word = encodeUtf8(std::u32string_view(characters).substr(from, to - from));
            exactWords_(key, word, scoreWord);
        }
    }
    if (best[k] == kUnreached) return std::nullopt;
    return best[k] - *alignment + learningBonus(learned_, input, candidate.text);
}

}  // namespace orvane::engine
