// Final ordering by kind priority and score.
#include "macos/DizadUzazar/engine/decode/candidate_ordering.h"

#include <algorithm>
#include <cmath>

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;

std::size_t readingLetters(const MacOSPinyinCandidate& c) {
    std::size_t letters = 0;
    for (const std::string& syllable : c.reading) letters += syllable.size();
    return letters;
}

// Smaller comes first. Rescored whole-input candidates share one place; a
// sentence whose last syllable was completed trails the initials.
int priority(const MacOSPinyinCandidate& c, const DecodeState& state) {
    const auto& flags = state.flags;
    if (flags.rescoring && c.consumed == state.n() && c.kind != Kind::user) return 1;
    if (c.kind == Kind::mixedCorrection || c.kind == Kind::mixedSentenceCorrection) {
        return flags.shortComplete ? 10 : 4;
    }
    if (c.kind == Kind::sentence && readingLetters(c) > static_cast<std::size_t>(c.consumed)) return 9;
    if (c.kind == Kind::completion && c.reading.size() == 1 && flags.zhChSh) return 8;
    if (c.kind == Kind::mixed && c.reading.size() == static_cast<std::size_t>(state.n())) return 8;
    return static_cast<int>(c.kind);
}

}  // namespace

StageOutcome CandidateOrdering::run(DecodeState& state) const {
    // What the order reads of a candidate sits beside its pointer: a
    // decode sorts hundreds, and the candidates themselves are large.
    struct Ranked {
        int priority;
        bool mixedCorrection;
        bool partial;
        int consumed;
        double score;
        MacOSPinyinCandidate* candidate;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(state.candidates.size());
    for (MacOSPinyinCandidate& c : state.candidates) {
        ranked.push_back({priority(c, state), c.kind == Kind::mixedCorrection, c.kind == Kind::partial, c.consumed,
                          c.score, &c});
    }

    const bool rescoring = state.flags.rescoring;
    std::stable_sort(ranked.begin(), ranked.end(), [rescoring](const Ranked& x, const Ranked& y) {
        if (x.priority != y.priority) return x.priority < y.priority;
        if (!rescoring && x.mixedCorrection != y.mixedCorrection) return x.mixedCorrection;
        if (x.partial && y.partial && x.consumed != y.consumed) return x.consumed > y.consumed;
        // A score that is not a number decides nothing; the stable sort keeps
        // the pair's order (no stage makes one).
        if (std::isnan(x.score) || std::isnan(y.score)) return false;
        if (x.score != y.score) return x.score > y.score;
        const MacOSPinyinCandidate& a = *x.candidate;
        const MacOSPinyinCandidate& b = *y.candidate;
        if (const int byText = a.text.compare(b.text); byText != 0) return byText < 0;
        return a.identity() < b.identity();  // rare: same text and score
    });

    std::vector<MacOSPinyinCandidate> ordered;
    ordered.reserve(ranked.size());
    for (const Ranked& r : ranked) ordered.push_back(std::move(*r.candidate));
    state.candidates = std::move(ordered);
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
