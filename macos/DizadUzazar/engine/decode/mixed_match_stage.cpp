// Mixed full and abbreviated syllable matches.
#include "macos/DizadUzazar/engine/decode/mixed_match_stage.h"
#include "macos/DizadUzazar/engine/text/joined_reading.h"

#include <algorithm>

namespace orvane::engine {
namespace {

// Turns words matched by mixed full and abbreviated syllables into candidates, but only when the
// input has no exact words. Whether the matcher may also correct the spelling depends on the paths
// that reach the end of the lattice, so the lattice has to be built before this runs.
constexpr int kShortestCorrectedInput = 4;

// False as well when no path reaches the last letter, which leaves correction open.
bool latticeSpellsLetters(const DecodeState& state) {
    const auto paths = state.lattice.pathsAt(state.n());
    return std::any_of(paths.begin(), paths.end(),
                       [&](const LatticePath& path) { return joinedLetters(path.reading) == state.letters; });
}

}  // namespace

StageOutcome MixedMatchStage::run(DecodeState& state) const {
    // Cleared before the early return, so that a decode with exact words leaves the flag off.
    state.mixedCorrection = false;
    if (!state.exactList.empty()) return StageOutcome::proceed;
    state.mixedCorrection =
        !state.usesProbabilityModel() && state.n() >= kShortestCorrectedInput && !latticeSpellsLetters(state);
    MixedMatchOptions options;
    options.limit = state.limit;
    options.coverage = MixedMatchOptions::Coverage::wholeInput;
    options.correction =
        state.mixedCorrection ? MixedMatchOptions::Correction::allowed : MixedMatchOptions::Correction::off;
    const auto matches =
        resources_.extensions.mixedMatcher->mixedMatches(state.letters, state.boundaries, options, state.cancelled);
    for (const ReadingMatch& match : matches) {
        // One correction is enough to make the match a mixedCorrection.
        const auto kind = match.mixedCorrections == 0 ? MacOSPinyinCandidate::Kind::mixed
                                                      : MacOSPinyinCandidate::Kind::mixedCorrection;
        const double score = resources_.directScore(state, match.entry.weight, match.entry.text) - match.mixedPenalty;
        state.candidates.push_back(candidateFor(match.entry, kind, match.consumed, score));
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
