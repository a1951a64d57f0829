// Pruning of weak corrected candidates.
#include "macos/DizadUzazar/engine/decode/correction_pruning_stage.h"

#include <algorithm>

#include "macos/DizadUzazar/engine/scoring/learning_bonus.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

// The earliest candidate with the highest score among those `accepts` takes.
template <typename Accepts>
const MacOSPinyinCandidate* bestOf(const std::vector<MacOSPinyinCandidate>& candidates, Accepts accepts) {
    const MacOSPinyinCandidate* best = nullptr;
    for (const MacOSPinyinCandidate& c : candidates) {
        if (accepts(c) && (best == nullptr || c.score > best->score)) best = &c;
    }
    return best;
}

std::size_t candidateReadingLetters(const MacOSPinyinCandidate& c) {
    std::size_t letters = 0;
    for (const std::string& syllable : c.reading) letters += syllable.size();
    return letters;
}

}  // namespace

StageOutcome CorrectionPruningStage::run(DecodeState& state) const {
    if (state.mixedCorrection) return StageOutcome::proceed;
    auto& candidates = state.candidates;

    if (const auto* best = bestOf(candidates, [](const auto& c) { return c.kind == Kind::sentence; })) {
        const MacOSPinyinCandidate sentence = *best;  // copied: the erase below moves elements
        // Letters in the sentence's reading beyond those typed: 8 letters of reading over 6
        // consumed give 2. A reading shorter than the input is clamped to 0, and the cast to
        // double keeps the subtraction from wrapping round.
        const double invented = std::max(0.0, static_cast<double>(candidateReadingLetters(sentence)) - sentence.consumed);
        std::erase_if(candidates, [&](const MacOSPinyinCandidate& c) {
            if (c.kind != Kind::sentenceCorrection) return false;
            // A learned count for these letters and this text exempts the correction from both
            // tests below, even the one for repeated text.
            if (learnedCount(resources_.learned, state.letters, c.text) != 0) return false;
            // With a sentence score of 10 and 2 invented letters the bar is 10 - 6 + 2 = 6, or 10
            // - 6 - 6 = -2 for a correction with fewer syllables. With nothing invented it is 12,
            // so a correction has to score at least 2 above the sentence.
            const double slack = invented > 0 && c.reading.size() < sentence.reading.size() ? -6.0 : 2.0;
            return c.text == sentence.text || c.score < sentence.score - 3 * invented + slack;
        });
    }

    // Corrected kinds are left out, so a correction cannot raise the bar it is measured against.
    const auto clean = [](const auto& c) {
        return c.kind == Kind::exact || c.kind == Kind::mixed || c.kind == Kind::sentence;
    };
    if (const auto* best = bestOf(candidates, clean)) {
        // Taken before the erase, which may move or destroy the element `best` points to. With a
        // best score of 7, a correction at 8 stays and one at 7.9 goes.
        const double bar = best->score + 1;
        std::erase_if(candidates, [&](const MacOSPinyinCandidate& c) {
            if (c.kind != Kind::mixedCorrection && c.kind != Kind::mixedSentenceCorrection) return false;
            return resources_.learningBonus(state, c.text) == 0 && c.score < bar;
        });
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
