// The beam, caps and penalties of the two kinds of recovery search.
#include "macos/DizadUzazar/engine/recovery/recovery_shape.h"

namespace orvane::engine {
namespace {

// Two fixed sets of numbers, the larger beam and caps belonging to mixed correction, from which
// the options pick one by value before a search runs.
constexpr std::size_t kBeam = 12;
constexpr std::size_t kMixedBeam = 32;
constexpr std::size_t kGroupCap = 4;
constexpr std::size_t kMixedGroupCap = 8;
constexpr double kCorrectionPenalty = 12.0;
constexpr double kMixedCorrectionPenalty = 4.5;

}  // namespace

RecoveryShape RecoveryShape::of(const RecoverySearchOptions& options) {
    using Scoring = RecoveryWordScores::Scoring;
    // Tested first because it overrides the other choices: onlyCorrections with oneSyllable still
    // ranks by mixedCorrection, not by literal score.
    if (options.mixedCorrection == MixedCorrection::oneSyllable) {
        return {kMixedBeam, kMixedGroupCap, kMixedCorrectionPenalty, PathRanking::mixedCorrection,
                Scoring::probabilityModel};
    }
    const bool literal = options.results == RecoverySearchOptions::Results::onlyCorrections;
    const bool model = options.wordScores == RecoverySearchOptions::WordScores::probabilityModel;
    // Filled by position: beam and groupCap share a type, so swapping them would still compile.
    return {kBeam, kGroupCap, kCorrectionPenalty, literal ? PathRanking::literal : PathRanking::lexical,
            model ? Scoring::probabilityModel : Scoring::lexical};
}

}  // namespace orvane::engine
