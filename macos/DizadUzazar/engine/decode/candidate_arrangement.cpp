// Deduplication, the sentence cap and multi-character words first.
#include "macos/DizadUzazar/engine/decode/candidate_arrangement.h"

#include <algorithm>
#include <unordered_set>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

constexpr int kSentencesKept = 2;

// Keeps the first candidate of each consumed count and text.
void removeDuplicates(std::vector<MacOSPinyinCandidate>& candidates) {
    struct KeyHash {
        std::size_t operator()(const std::pair<int, std::string_view>& key) const {
            return std::hash<std::string_view>{}(key.second) * 31 + static_cast<std::size_t>(key.first);
        }
    };
    std::unordered_set<std::pair<int, std::string_view>, KeyHash> seen;
    seen.reserve(candidates.size());
    std::vector<bool> duplicate(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        duplicate[i] = !seen.emplace(candidates[i].consumed, candidates[i].text).second;
    }
    std::vector<MacOSPinyinCandidate> kept;
    kept.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!duplicate[i]) kept.push_back(std::move(candidates[i]));
    }
    candidates = std::move(kept);
}

void capSentences(std::vector<MacOSPinyinCandidate>& candidates) {
    int sentences = 0;
    std::erase_if(candidates, [&](const MacOSPinyinCandidate& c) {
        const bool sentence =
            c.kind == Kind::sentence || c.kind == Kind::sentenceCorrection || c.kind == Kind::mixedSentenceCorrection;
        return sentence && ++sentences > kSentencesKept;
    });
}

// A lone syllable or letter is more likely a character than a word; any
// longer input is more likely a word.
bool keepsCharactersInPlace(const DecodeResources& resources, const DecodeState& state) {
    return state.n() == 1 || state.flags.zhChSh ||
           (state.boundaries.empty() && resources.syllableWeights.contains(state.letters));
}

// Personal words first; within each part, words of two or more characters
// before single characters. A stable partition per group keeps every other order.
void bringWordsForward(std::vector<MacOSPinyinCandidate>& candidates) {
    const auto group = [](const MacOSPinyinCandidate& c) {
        const int personal = c.kind == Kind::user ? 0 : 2;
        const int singleCharacter = decodeScalars(c.text).size() >= 2 ? 0 : 1;
        return personal + singleCharacter;
    };
    std::vector<std::vector<MacOSPinyinCandidate>> groups(4);
    for (MacOSPinyinCandidate& c : candidates) groups[group(c)].push_back(std::move(c));
    candidates.clear();
    for (auto& members : groups) {
        for (MacOSPinyinCandidate& c : members) candidates.push_back(std::move(c));
    }
}

}  // namespace

StageOutcome CandidateArrangement::run(DecodeState& state) const {
    removeDuplicates(state.candidates);
    capSentences(state.candidates);
    if (!keepsCharactersInPlace(resources_, state)) bringWordsForward(state.candidates);
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
