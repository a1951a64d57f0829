// The stages that join the decode through small interfaces.
#pragma once

#include <memory>

#include "macos/DizadUzazar/engine/decode/correction_matcher.h"
#include "macos/DizadUzazar/engine/decode/learned_ordering.h"
#include "macos/DizadUzazar/engine/decode/mixed_syllable_matcher.h"
#include "macos/DizadUzazar/engine/decode/personal_lexicon_source.h"
#include "macos/DizadUzazar/engine/decode/public_lexicon_source.h"
#include "macos/DizadUzazar/engine/decode/sentence_recovery.h"

namespace orvane::engine {

// Each defaults to its neutral answer; the engine replaces any that is left
// empty with it.
struct DecodeExtensions {
    std::unique_ptr<PersonalLexiconSource> personalLexicon;
    std::unique_ptr<PublicLexiconSource> publicLexicon;
    std::unique_ptr<LearnedOrdering> learnedOrdering;
    std::unique_ptr<MixedSyllableMatcher> mixedMatcher;
    std::unique_ptr<CorrectionMatcher> correctionMatcher;
    std::unique_ptr<SentenceRecovery> sentenceRecovery;

    // Fills every empty slot with its neutral implementation.
    void fillNeutral() {
        if (!personalLexicon) personalLexicon = std::make_unique<NoPersonalLexicon>();
        if (!publicLexicon) publicLexicon = std::make_unique<NoPublicLexicon>();
        if (!learnedOrdering) learnedOrdering = std::make_unique<NoLearnedOrdering>();
        if (!mixedMatcher) mixedMatcher = std::make_unique<NoMixedMatching>();
        if (!correctionMatcher) correctionMatcher = std::make_unique<NoCorrections>();
        if (!sentenceRecovery) sentenceRecovery = std::make_unique<NoSentenceRecovery>();
    }
};

}  // namespace orvane::engine
