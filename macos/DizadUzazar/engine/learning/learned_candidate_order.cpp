// Learned re-ranking of decode candidates.
#include "macos/DizadUzazar/engine/learning/learned_candidate_order.h"

#include <algorithm>
#include <unordered_map>

namespace orvane::engine {

// Reorders candidates by how recently and how often their text was chosen for the same normalised
// input. The counts decide whether a candidate may be lifted, the history gives its recency, and
// selectionMatches() stops a choice recorded with another reading or length from lifting a
// candidate that merely has the same text. A stable sort over indices then applies the ranks.
bool selectionMatches(const SelectionEvent& event, const MacOSPinyinCandidate& candidate, int inputCount,
                      RawConsumedRule rule) {
    if (event.text != candidate.text) return false;
    if (!event.reading || !event.consumed) return candidate.consumed == inputCount;
    if (*event.reading != candidate.reading || *event.consumed != candidate.consumed) return false;
    return rule == RawConsumedRule::ignore || event.rawConsumed == candidate.rawConsumed;
}

std::vector<MacOSPinyinCandidate> preferLearnedCandidates(std::vector<MacOSPinyinCandidate> candidates,
                                                          std::string_view input, RawConsumedRule rule,
                                                          const LearningState& learning) {
    const std::string key = normalizedLearningInput(input);
    const auto counts = learning.learned.find(key);
    if (counts == learning.learned.end()) return candidates;
    if (std::none_of(counts->second.begin(), counts->second.end(), [](const auto& c) { return c.second > 0; })) {
        return candidates;
    }
    // Counted on the normalised key, so "Ni Hao!" gives 5 and only its letters are compared with
    // consumed.
    const int inputCount = static_cast<int>(key.size());

    struct Latest {
        std::size_t position;  // 1-based
        const SelectionEvent* event;
    };
    std::unordered_map<std::string_view, Latest> latest;
    if (const auto history = learning.selectionHistory.find(key); history != learning.selectionHistory.end()) {
        for (std::size_t i = 0; i < history->second.size(); ++i) {
            // Walking from oldest to newest leaves each text with its last choice: for A, B, A the
            // kept positions are A 3 and B 2. The keys and pointers borrow from the history, which
            // must stay unchanged while they are used.
            latest.insert_or_assign(history->second[i].text, Latest{i + 1, &history->second[i]});
        }
    }

    struct Rank {
        // Positions start at 1, so 0 is free to mean that no event was found.
        std::size_t recency = 0;
        std::int64_t count = 0;
    };
    std::vector<Rank> ranks(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const MacOSPinyinCandidate& candidate = candidates[i];
        if (candidate.kind == MacOSPinyinCandidate::Kind::raw) continue;
        const auto count = counts->second.find(candidate.text);
        if (count == counts->second.end() || count->second <= 0) continue;
        const auto event = latest.find(candidate.text);
        if (event != latest.end()) {
            // Only the latest event of a text is consulted; on a mismatch the candidate keeps rank
            // zero, even if an older event would have matched.
            if (!selectionMatches(*event->second.event, candidate, inputCount, rule)) continue;
            ranks[i].recency = event->second.position;
        } else if (candidate.consumed != inputCount) {
            continue;
        }
        // A text with a count but no event gets here only when it covers the whole input, and
        // keeps recency 0.
        ranks[i].count = count->second;
    }

    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Recency outweighs count: the (recency, count) ranks (3, 1), (2, 9), (0, 5) and (0, 0)
        // sort in just that order, and equal ranks keep their incoming order.
        if (ranks[a].recency != ranks[b].recency) return ranks[a].recency > ranks[b].recency;
        return ranks[a].count > ranks[b].count;
    });
    std::vector<MacOSPinyinCandidate> ordered;
    ordered.reserve(candidates.size());
    for (const std::size_t index : order) ordered.push_back(std::move(candidates[index]));
    return ordered;
}

}  // namespace orvane::engine
