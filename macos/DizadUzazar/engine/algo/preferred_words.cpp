// Ranking of learned words.
#include "macos/DizadUzazar/engine/algo/preferred_words.h"

#include <algorithm>
#include <unordered_map>

namespace orvane::engine {

// Looks up the learned counts and the history under the same exact key, so `input` must already be
// normalised. An input with no learned counts gives an empty list, even if it has history.
// Otherwise the history only ranks the words, and the counts decide which ones appear.
std::vector<std::string> preferredWords(std::string_view input, const LearnedCounts& learned,
                                        const SelectionHistory& history) {
    const auto counts = learned.find(std::string(input));
    if (counts == learned.end()) return {};

    // Positions start at 1 so that 0 can mean "not in the history", which sorts last. A history of
    // A, B, A gives A 3 and B 2, so A leads.
    std::unordered_map<std::string, std::size_t> lastPosition;  // 1-based; a later occurrence wins
    if (const auto events = history.find(std::string(input)); events != history.end()) {
        for (std::size_t i = 0; i < events->second.size(); ++i) lastPosition[events->second[i].text] = i + 1;
    }
    const auto positionOf = [&](const std::string& word) -> std::size_t {
        const auto found = lastPosition.find(word);
        return found == lastPosition.end() ? 0 : found->second;
    };

    std::vector<std::string> words;
    for (const auto& [word, count] : counts->second) {
        if (count > 0) words.push_back(word);
    }
    // UTF-8 byte order equals Unicode scalar order, so plain string comparison
    // is the final tie-break.
    std::stable_sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
        if (positionOf(a) != positionOf(b)) return positionOf(a) > positionOf(b);
        // `at` can't throw here: every word being sorted came from this same map.
        const std::int64_t countA = counts->second.at(a);
        const std::int64_t countB = counts->second.at(b);
        if (countA != countB) return countA > countB;
        return a < b;
    });
    return words;
}

}  // namespace orvane::engine
