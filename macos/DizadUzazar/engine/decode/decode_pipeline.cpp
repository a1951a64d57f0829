// The order of the decode stages.
#include "macos/DizadUzazar/engine/decode/decode_pipeline.h"

#include "macos/DizadUzazar/engine/decode/candidate_arrangement.h"
#include "macos/DizadUzazar/engine/decode/candidate_filter_stage.h"
#include "macos/DizadUzazar/engine/decode/candidate_ordering.h"
#include "macos/DizadUzazar/engine/decode/correction_pruning_stage.h"
#include "macos/DizadUzazar/engine/decode/correction_stage.h"
#include "macos/DizadUzazar/engine/decode/exact_word_stage.h"
#include "macos/DizadUzazar/engine/decode/initials_stage.h"
#include "macos/DizadUzazar/engine/decode/lattice_stage.h"
#include "macos/DizadUzazar/engine/decode/learned_phrase_stage.h"
#include "macos/DizadUzazar/engine/decode/mixed_match_stage.h"
#include "macos/DizadUzazar/engine/decode/personal_lexicon_stage.h"
#include "macos/DizadUzazar/engine/decode/pronunciation_stage.h"
#include "macos/DizadUzazar/engine/decode/public_bonus_stage.h"
#include "macos/DizadUzazar/engine/decode/public_lexicon_stage.h"
#include "macos/DizadUzazar/engine/decode/ranking_flags.h"
#include "macos/DizadUzazar/engine/decode/recovery_stage.h"
#include "macos/DizadUzazar/engine/decode/rescoring_stage.h"
#include "macos/DizadUzazar/engine/decode/sentence_stage.h"
#include "macos/DizadUzazar/engine/decode/syllable_completion_stage.h"
#include "macos/DizadUzazar/engine/decode/unfinished_syllable_stage.h"

#include <algorithm>
#include <cassert>

namespace orvane::engine {

namespace {

// Every candidate covers at least one letter and no more than were typed.
[[maybe_unused]] bool coversTypedLetters(const DecodeState& state) {
    // An empty list passes, so a decode that gathered nothing is valid.
    return std::all_of(state.candidates.begin(), state.candidates.end(),
                       [&](const auto& c) { return c.consumed >= 1 && c.consumed <= state.n(); });
}

}  // namespace

// An empty optional means cancelled, while an empty vector means that the decode finished with no
// candidates. The state is spent afterwards, because its candidates are moved out.
std::optional<std::vector<MacOSPinyinCandidate>> DecodePipeline::run(DecodeState& state) const {
    // The limit is cast to an unsigned size below, so it has to be positive.
    assert(state.n() > 0 && state.limit > 0);
    if (gather(state) == StageOutcome::cancelled) return std::nullopt;
    assert(coversTypedLetters(state));
    if (rank(state) == StageOutcome::cancelled) return std::nullopt;
    // Cut only after ranking, so the best places survive: 120 candidates with a limit of 50 leave
    // the first 50. A shorter list is never padded.
    if (state.candidates.size() > static_cast<std::size_t>(state.limit)) state.candidates.resize(state.limit);
    // The candidates are a member reached through a reference, so a plain return would copy them.
    return std::move(state.candidates);
}

// The order matters beyond the order of the candidates: the exact word stage fills the list that
// the initials and correction stages read, and the mixed match stage runs before ranking, where
// its correction flag decides whether pruning happens. Only the lattice's outcome is acted on
// here.
StageOutcome DecodePipeline::gather(DecodeState& state) const {
    const DecodeResources& r = resources_;
    PersonalLexiconStage(r).run(state);
    LearnedPhraseStage(r).run(state);
    PublicLexiconStage(r).run(state);
    ExactWordStage(r).run(state);
    SyllableCompletionStage(r).run(state);
    if (LatticeStage(r).run(state) == StageOutcome::cancelled) return StageOutcome::cancelled;
    SentenceStage(r).run(state);
    InitialsStage(r).run(state);
    UnfinishedSyllableStage(r).run(state);
    PronunciationStage(r).run(state);
    MixedMatchStage(r).run(state);
    CorrectionStage(r).run(state);
    return StageOutcome::proceed;
}

StageOutcome DecodePipeline::rank(DecodeState& state) const {
    const DecodeResources& r = resources_;
    RecoveryStage(r).run(state);
    CorrectionPruningStage(r).run(state);
    // Catches a cancellation that came during stages whose outcome is not read, before the filters
    // and rescoring do more work.
    if (state.cancelled()) return StageOutcome::cancelled;
    CandidateFilterStage(r).run(state);
    // Computed once pruning and filtering have settled the list, and before rescoring. The
    // ordering and the arrangement read these flags, so neither can move above this line.
    state.flags = rankingFlags(state);
    if (RescoringStage(r).run(state) == StageOutcome::cancelled) return StageOutcome::cancelled;
    PublicBonusStage(r).run(state);
    // Sorts by score, so every stage that changes a score has to run before it.
    CandidateOrdering(r).run(state);
    // Runs before the arrangement because that keeps the first of each repeated candidate and the
    // first two sentences: the order left here decides which ones survive.
    preferLearned(state);
    CandidateArrangement(r).run(state);
    // Repeated because the arrangement may regroup the list by word length and so undo places
    // given by the first pass.
    preferLearned(state);
    return StageOutcome::proceed;
}

// Hands the whole list over and takes back whatever is returned, so a candidate the learned
// ordering leaves out is gone from the decode.
void DecodePipeline::preferLearned(DecodeState& state) const {
    state.candidates = resources_.extensions.learnedOrdering->preferLearnedCandidates(
        std::move(state.candidates), state.letters, RawConsumedRule::ignore);
}

}  // namespace orvane::engine
