// Whole-input corrections.
#include "macos/DizadUzazar/engine/decode/correction_stage.h"

namespace orvane::engine {
namespace {

// Turns the correction matcher's entries for the whole input into candidates that cover all the
// typed letters. The score is the log weight less a fixed penalty, plus the learning bonus. The
// exact list has to be filled beforehand, because it decides whether long corrections need a
// learning bonus to stay.
constexpr int kShortestCorrected = 3;
constexpr int kLongestCorrected = 12;
constexpr double kCorrectionPenalty = 3.0;
constexpr std::size_t kLongCorrectionSyllables = 3;

}  // namespace

StageOutcome CorrectionStage::run(DecodeState& state) const {
    if (!state.boundaries.empty() || state.n() < kShortestCorrected || state.n() > kLongestCorrected) {
        return StageOutcome::proceed;
    }
    const auto corrections =
        resources_.extensions.correctionMatcher->corrections(state.letters, state.limit, state.cancelled);
    for (const Entry& entry : corrections) {
        const double bonus = resources_.learningBonus(state, entry.text);
        // Beside exact words, a long correction is a guess too far unless the user chose it before.
        if (!state.exactList.empty() && entry.syllables.size() >= kLongCorrectionSyllables && bonus == 0) continue;
        // An entry of weight 0 without a bonus scores ln(1) - 3 = -3.
        state.candidates.push_back(candidateFor(entry, MacOSPinyinCandidate::Kind::correction, state.n(),
                                                logWeight(entry.weight) - kCorrectionPenalty + bonus));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
