// Sentence recovery decision.
#include "macos/DizadUzazar/engine/decode/recovery_stage.h"

#include <algorithm>

namespace orvane::engine {
namespace {

// Decides from the candidates and the lattice whether sentence recovery is called, with which
// options, and appends what it returns. The run also rewrites state.unfinishedTail, which the
// rescoring pass reads to find its head, so this stage has to come before that one.
constexpr int kLongInput = 8;

bool hasCompleteCandidate(const DecodeState& state) {
    return std::any_of(state.candidates.begin(), state.candidates.end(), [&](const MacOSPinyinCandidate& c) {
        return c.consumed == state.n() && c.kind != MacOSPinyinCandidate::Kind::partial;
    });
}

// The best path to the end never took a word scoring below 0.
bool latticeEndsCleanly(const DecodeState& state) {
    const auto paths = state.lattice.pathsAt(state.n());
    // A weakest link of exactly 0 still counts as clean; no path at the end counts as unclean.
    return !paths.empty() && !(paths.front().weakestLink < 0);
}

bool isLongUncleanInput(const DecodeState& state) {
    if (!state.exactList.empty() || state.usesProbabilityModel() || latticeEndsCleanly(state) ||
        state.n() < kLongInput) {
        return false;
    }
    // Starts at 2, so a lattice that gets no further than the first letter does not qualify.
    for (int position = 2; position <= state.n(); ++position) {
        if (state.lattice.hasPathsAt(position)) return true;
    }
    return false;
}

std::string tailAfterLastSeparator(const DecodeState& state) {
    // The set is ordered, so rbegin() is the last separator: with separators at 2 and 5 in seven
    // letters, the tail is the final two.
    const int from = state.boundaries.empty() ? 0 : *state.boundaries.rbegin();
    return from >= state.n() ? std::string() : state.letters.substr(from);
}

bool isNasal(std::string_view reading) { return reading == "m" || reading == "n" || reading == "ng"; }

}  // namespace

StageOutcome RecoveryStage::run(DecodeState& state) const {
    const bool complete = hasCompleteCandidate(state);
    const bool longInput = isLongUncleanInput(state);
    bool call = false;
    bool onlyCorrections = false;
    state.unfinishedTail = false;
    if (!state.usesProbabilityModel()) {
        // A complete candidate does not stop a long unclean input, but then only corrections are
        // asked for.
        call = !complete || longInput;
        onlyCorrections = complete && longInput;
    } else {
        const std::string tail = tailAfterLastSeparator(state);
        const bool tailIsSyllable = resources_.syllableWeights.contains(tail);
        // A bare nasal counts as unfinished even when the syllable table holds it.
        if (!tailIsSyllable || isNasal(tail)) {
            call = true;
            state.unfinishedTail = true;
        } else {
            call = !complete;
        }
    }
    if (!call) return StageOutcome::proceed;

    RecoveryOptions options;
    options.limit = state.limit;
    options.onlyCorrections = onlyCorrections;
    // False whenever the probability model is in use, because isLongUncleanInput() rules that case
    // out.
    options.allowCorrections = longInput;
    options.allowMixedCorrection = state.mixedCorrection;
    options.useProbabilityModel = state.usesProbabilityModel();
    auto recovered = resources_.extensions.sentenceRecovery->recover(state.letters, state.boundaries, state.context,
                                                                     options, state.cancelled);
    state.candidates.insert(state.candidates.end(), std::make_move_iterator(recovered.begin()),
                            std::make_move_iterator(recovered.end()));
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
