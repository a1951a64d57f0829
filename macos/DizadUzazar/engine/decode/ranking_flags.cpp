// Ranking flags.
#include "macos/DizadUzazar/engine/decode/ranking_flags.h"

#include <algorithm>

namespace orvane::engine {

// Computes three flags from the letters, boundaries and candidates; rescoring comes last because
// it reads shortComplete.
DecodeState::RankingFlags rankingFlags(const DecodeState& state) {
    using Kind = MacOSPinyinCandidate::Kind;
    DecodeState::RankingFlags flags;
    flags.zhChSh = state.boundaries.empty() &&
                   (state.letters == "zh" || state.letters == "ch" || state.letters == "sh");
    // A match needs all n() letters consumed and at most two syllables; an empty candidate list
    // gives false.
    flags.shortComplete = std::any_of(state.candidates.begin(), state.candidates.end(), [&](const auto& c) {
        return c.consumed == state.n() && c.reading.size() <= 2 &&
               (c.kind == Kind::exact || c.kind == Kind::mixed || c.kind == Kind::completion ||
                c.kind == Kind::pronunciation);
    });
    // Without the probability model, a short complete candidate is enough to switch rescoring off.
    flags.rescoring = state.usesProbabilityModel() || (state.mixedCorrection && !flags.shortComplete);
    return flags;
}

}  // namespace orvane::engine
