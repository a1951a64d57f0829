// Lattice sentences.
#include "macos/DizadUzazar/engine/decode/sentence_stage.h"

namespace orvane::engine {
namespace {

// Turns multi-block lattice paths that reach the end of the input into sentence candidates, adding
// the learning bonus to the path score.
constexpr std::size_t kSentencesTaken = 2;

}  // namespace

StageOutcome SentenceStage::run(DecodeState& state) const {
    if (!state.exactList.empty()) return StageOutcome::proceed;
    std::size_t taken = 0;
    for (const LatticePath& path : state.lattice.pathsAt(state.n())) {
        if (taken == kSentencesTaken) break;
        // Skipped paths use up no slot: with block counts 1, 3, 2, 4 the second and third paths
        // are taken.
        if (path.blocks <= 1) continue;
        MacOSPinyinCandidate candidate;
        candidate.text = path.text;
        candidate.reading = path.reading;
        candidate.consumed = state.n();
        candidate.kind = MacOSPinyinCandidate::Kind::sentence;
        candidate.weight = 0;
        candidate.score = path.score + resources_.learningBonus(state, path.text);
        state.candidates.push_back(std::move(candidate));
        ++taken;
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
