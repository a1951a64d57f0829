// Deduplication, the sentence cap and multi-character words first.
#include "macos/DizadUzazar/engine/decode/candidate_arrangement.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "base/unicode_text.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

constexpr int kSentencesKept = 2;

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

}  // namespace

// Decoding arranges hundreds of candidates every keystroke: an
// open-addressed table of indices finds the repeats without a node per
// candidate.
void CandidateArrangement::removeDuplicates(std::vector<MacOSPinyinCandidate>& candidates) {
    const auto hashOf = [](const MacOSPinyinCandidate& c) {
        return std::hash<std::string_view>{}(c.text) * 31 + static_cast<std::size_t>(c.consumed);
    };
    std::size_t slots = 16;
    while (slots < 2 * candidates.size()) slots *= 2;
    constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> firstOf(slots, kFree);  // the first candidate seen with a slot's key
    std::vector<MacOSPinyinCandidate> kept;
    kept.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const MacOSPinyinCandidate& candidate = candidates[i];
        std::size_t at = hashOf(candidate) & (slots - 1);
        bool repeated = false;
        for (; firstOf[at] != kFree; at = (at + 1) & (slots - 1)) {
            const MacOSPinyinCandidate& first = kept[firstOf[at]];
            if (first.consumed == candidate.consumed && first.text == candidate.text) {
                repeated = true;
                break;
            }
        }
        if (repeated) continue;
        firstOf[at] = kept.size();
        kept.push_back(std::move(candidates[i]));
    }
    candidates = std::move(kept);
}

// Taking each group in turn keeps every other order.
void CandidateArrangement::bringWordsForward(std::vector<MacOSPinyinCandidate>& candidates) {
    constexpr int kGroups = 4;
    std::vector<unsigned char> groupOf(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const MacOSPinyinCandidate& c = candidates[i];
        const int personal = c.kind == Kind::user ? 0 : 2;
        const int singleCharacter = base::countCodePoints(c.text) >= 2 ? 0 : 1;
        groupOf[i] = static_cast<unsigned char>(personal + singleCharacter);
    }
    std::vector<MacOSPinyinCandidate> arranged;
    arranged.reserve(candidates.size());
    for (int group = 0; group < kGroups; ++group) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (groupOf[i] == group) arranged.push_back(std::move(candidates[i]));
        }
    }
    candidates = std::move(arranged);
}

StageOutcome CandidateArrangement::run(DecodeState& state) const {
    removeDuplicates(state.candidates);
    capSentences(state.candidates);
    if (!keepsCharactersInPlace(resources_, state)) bringWordsForward(state.candidates);
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
