// What a search's options make of its beam, caps, penalties and scoring.
#pragma once

#include <cstddef>

#include "macos/DizadUzazar/engine/recovery/recovery_path.h"
#include "macos/DizadUzazar/engine/recovery/recovery_search_options.h"
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {

struct RecoveryShape {
    std::size_t beam = 0;             // of each offset's paths, the first this many grow words
    std::size_t groupCap = 0;         // paths kept per repair group at each offset
    double correctionPenalty = 0;     // charged for a multi-syllable correction
    PathRanking ranking = PathRanking::lexical;
    RecoveryWordScores::Scoring wordScoring = RecoveryWordScores::Scoring::lexical;

    // Mixed correction widens the beam and the caps, lowers the correction
    // penalty and has the model rank and score; corrections-only recovery
    // ranks by the literal score.
    [[nodiscard]] static RecoveryShape of(const RecoverySearchOptions& options);

    bool usesModel() const { return wordScoring == RecoveryWordScores::Scoring::probabilityModel; }
};

}  // namespace orvane::engine
