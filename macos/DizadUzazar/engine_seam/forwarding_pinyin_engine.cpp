// The engine seam's calls, each handed to the real engine unchanged.
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"

namespace orvane::ime {

// Calls split between two objects: decoding, learning and their preparation go to the decoder,
// while the two spelling calls use the separate spelling model. Nothing is cached or locked here,
// so results and timing are those of the object called. Preparing the decoder does not prepare the
// spelling model; a caller has to pass the syllable weights on itself.
bool ForwardingPinyinEngine::prepare() { return decoder_.prepare(); }

const engine::SyllableWeights& ForwardingPinyinEngine::syllableWeights() const { return decoder_.syllableWeights(); }

engine::MacOSPinyinSnapshot ForwardingPinyinEngine::decode(std::string_view input, std::string_view context, int limit,
                                                           const engine::CandidateFilter& candidateFilter,
                                                           const engine::CandidateFilter& displayFilter,
                                                           const engine::CancellationProbe& cancelled) const {
    // The probe is passed through, so a cancel can reach the decoder while it is still decoding.
    return decoder_.decode(input, context, limit, candidateFilter, displayFilter, cancelled);
}

std::vector<engine::MacOSPinyinCandidate> ForwardingPinyinEngine::preferLearnedCandidates(
    std::vector<engine::MacOSPinyinCandidate> candidates, std::string_view input, engine::RawConsumedRule rule) const {
    // The list arrives by value and is moved on, so no candidate is copied here.
    return decoder_.preferLearnedCandidates(std::move(candidates), input, rule);
}

void ForwardingPinyinEngine::recordSelection(std::string_view text, std::string_view input,
                                             const engine::MacOSPinyinCandidate* candidate,
                                             engine::SelectionAction action, base::Instant recordedAt) {
    (void)decoder_.recordSelection(text, input, candidate, action, recordedAt);  // ignored requests change nothing
}

void ForwardingPinyinEngine::recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading,
                                                     int selectionCount, base::Instant recordedAt) {
    (void)decoder_.recordConstructedPhrase(text, reading, selectionCount, recordedAt);
}

void ForwardingPinyinEngine::clearLearning() { decoder_.clearLearning(); }

std::int64_t ForwardingPinyinEngine::storedLearningVersion() const { return decoder_.storedLearningVersion(); }

// The weights come from the caller and are not fetched from the decoder, so the decoder's
// preparation belongs before this call when its weights are used.
bool ForwardingPinyinEngine::prepareSpelling(const engine::SyllableWeights& weights) {
    return spelling_.prepare(weights);
}

std::string ForwardingPinyinEngine::displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const {
    // The lexicon is a temporary built over the spelling model for this one call; the decoder
    // takes no part.
    return engine::PinyinLexicon(spelling_).displaySpelling(input, unmatched);
}

}  // namespace orvane::ime
