// Deduplication, the sentence cap and multi-character words first.
#include "macos/DizadUzazar/engine/decode/candidate_arrangement.h"

#include <algorithm>
#include <set>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

constexpr int kSentencesKept = 2;

void removeDuplicates(std::vector<MacOSPinyinCandidate>& candidates) {
    std::set<std::string> seen;
    std::erase_if(candidates, [&](const MacOSPinyinCandidate& c) {
        return !seen.insert(std::to_string(c.consumed) + ":" + c.text).second;
    });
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

void bringWordsForward(std::vector<MacOSPinyinCandidate>& candidates) {
    const auto group = [](const MacOSPinyinCandidate& c) {
        const int personal = c.kind == Kind::user ? 0 : 2;
        const int singleCharacter = decodeScalars(c.text).size() >= 2 ? 0 : 1;
        return personal + singleCharacter;
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const auto& a, const auto& b) { return group(a) < group(b); });
}

}  // namespace

StageOutcome CandidateArrangement::run(DecodeState& state) const {
    removeDuplicates(state.candidates);
    capSentences(state.candidates);
    if (!keepsCharactersInPlace(resources_, state)) bringWordsForward(state.candidates);
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
