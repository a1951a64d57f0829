// What sentence recovery reads of the engine, and the memos it keeps there.
#pragma once

#include <string>

#include "macos/DizadUzazar/engine/algo/syllable_sets.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/lookup/mixed_matcher.h"
#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/recovery/recovery_carry.h"
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {

// References valid for one search; engine queue only.
struct RecoverySources {
    const LexiconLookup& lookup;
    const MixedMatcher& mixed;
    const TypingCorrections& corrections;
    const ContextModel& model;
    ModelWordCache& modelWordCache;
    SyllableSets syllables;
    double wordPenalty = 20;
    // Filled across searches; cleared by the owner with the model or the penalty.
    RecoveryWordScores& wordScores;
    // The last search; cleared by the owner with the word scores and on
    // learning and vocabulary changes.
    RecoveryCarry& carry;
    // Changes whenever the lexicon, vocabulary or learning the lookups read
    // changes (a second guard beside the owner's clearing).
    std::string generation;
};

}  // namespace orvane::engine
