// Unified rescoring with the scoring budget and prefix evidence.
#include "macos/DizadUzazar/engine/decode/rescoring_stage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {
namespace {

// Replaces the scores of whole-input candidates with unified ones, writing straight into
// state.candidates. The constructor fixes the head, meaning the letters before the last separator
// when the tail is unfinished, and finds the best lattice score for it. run() then walks the
// candidates in list order, spends the budget on new identities and adds the penalty from
// prefixEvidence(). It needs flags.rescoring and unfinishedTail to be set beforehand.
constexpr double kUnscored = 1'000'000;
constexpr double kPrefixEvidenceShare = 0.75;
constexpr std::size_t kBudget = 128;
constexpr std::size_t kLongInputBudget = 32;
constexpr int kLongRescoringInput = 48;

// One rescoring pass; the caches live as long as the pass.
class Rescoring {
public:
    // The order matters: head_ and headBoundaries_ depend on headPosition_, and headBaseline()
    // reads all three. A position left at 0 means there is no head and turns prefix evidence off.
    Rescoring(const DecodeResources& resources, DecodeState& state) : resources_(resources), state_(state) {
        if (state.unfinishedTail && !state.boundaries.empty()) headPosition_ = *state.boundaries.rbegin();
        head_ = state.letters.substr(0, static_cast<std::size_t>(std::min(headPosition_, state.n())));
        // Leaves out the head's own end: with separators at 2 and 5 the head is five letters long
        // and only 2 is kept.
        headBoundaries_.insert(state.boundaries.begin(), state.boundaries.lower_bound(headPosition_));
        baseline_ = headBaseline();
    }

    StageOutcome run() {
        const std::size_t budget = state_.n() <= kLongRescoringInput ? kBudget : kLongInputBudget;
        std::size_t scored = 0;
        for (MacOSPinyinCandidate& candidate : state_.candidates) {
            // Partial-length candidates and those of kind user keep the score they came with.
            if (candidate.consumed != state_.n() || candidate.kind == MacOSPinyinCandidate::Kind::user) continue;
            if (state_.cancelled()) return StageOutcome::cancelled;
            const std::string identity = candidate.identity();
            // Looked up before the budget test, so a repeated identity still gets its score after
            // the budget is spent.
            if (const auto cached = scores_.find(identity); cached != scores_.end()) {
                candidate.score = cached->second;
                continue;
            }
            if (scored == budget) {
                // Subtracting a constant, rather than setting one, preserves the order among the
                // unscored candidates.
                candidate.score -= kUnscored;
                continue;
            }
            const auto unified = resources_.scorer.unifiedScore(candidate, state_.letters, state_.boundaries,
                                                                state_.context, state_.cancelled);
            // A candidate the scorer gives no score for takes the same drop, yet is cached and
            // counts against the budget.
            double score = unified ? *unified : candidate.score - kUnscored;
            score += kPrefixEvidenceShare * prefixEvidence(candidate);
            candidate.score = score;
            scores_[identity] = score;
            ++scored;
        }
        return StageOutcome::proceed;
    }

private:
    // The best unified score of a lattice reading of the head.
    std::optional<double> headBaseline() const {
        // Without a baseline, from no head or no scorable path, prefixEvidence() answers 0.
        if (headPosition_ <= 0) return std::nullopt;
        std::optional<double> best;
        for (const LatticePath& path : state_.lattice.pathsAt(headPosition_)) {
            MacOSPinyinCandidate sentence;
            sentence.text = path.text;
            sentence.reading = path.reading;
            sentence.consumed = headPosition_;
            sentence.kind = MacOSPinyinCandidate::Kind::sentence;
            sentence.score = path.score;
            const auto score =
                resources_.scorer.unifiedScore(sentence, head_, headBoundaries_, state_.context, state_.cancelled);
            if (score && (!best || *score > *best)) best = score;
        }
        return best;
    }

    // How much worse than the best head reading this candidate's head does
    // (never a gain).
    double prefixEvidence(const MacOSPinyinCandidate& candidate) {
        // A one-syllable reading would have nothing left once its last syllable is removed.
        if (headPosition_ <= 0 || !baseline_ || candidate.reading.size() < 2) return 0;
        std::u32string characters = decodeScalars(candidate.text);
        // Removes one whole character, not one byte, to match the single syllable dropped from the
        // reading.
        if (!characters.empty()) characters.pop_back();
        const std::string text = encodeUtf8(characters);
        const std::string key = text + ":" + joinedReading(std::span(candidate.reading).first(candidate.reading.size() - 1));
        // Candidates that differ only in their last character and syllable share one head score.
        if (const auto cached = prefixes_.find(key); cached != prefixes_.end()) return cached->second;

        MacOSPinyinCandidate prefix = candidate;
        prefix.text = text;
        prefix.reading.pop_back();
        prefix.consumed = headPosition_;
        prefix.isPhrase = false;
        prefix.rawConsumed.reset();
        const auto score = resources_.scorer.unifiedScore(prefix, head_, headBoundaries_, state_.context,
                                                          state_.cancelled);
        // With a baseline of -10, a head scoring -14 gives -4 and costs the candidate 3 points; a
        // head scoring -8 gives 0.
        const double evidence = std::min((score ? *score : -kUnscored) - *baseline_, 0.0);
        prefixes_[key] = evidence;
        return evidence;
    }

    const DecodeResources& resources_;
    DecodeState& state_;
    int headPosition_ = 0;
    std::string head_;
    std::set<int> headBoundaries_;
    std::optional<double> baseline_;
    std::map<std::string, double> scores_;    // identity -> rescored score
    std::map<std::string, double> prefixes_;  // prefix key -> evidence
};

}  // namespace

StageOutcome RescoringStage::run(DecodeState& state) const {
    if (!state.flags.rescoring) return StageOutcome::proceed;
    return Rescoring(resources_, state).run();
}

}  // namespace orvane::engine
