// What the decode stages read of the engine, gathered for one call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"
#include "macos/DizadUzazar/engine/decode/decode_extensions.h"
#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/decode/lattice_carry.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_score_cache.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/prepare/engine_settings.h"
#include "macos/DizadUzazar/engine/records/learned_phrase.h"
#include "macos/DizadUzazar/engine/scoring/candidate_scorer.h"
#include "macos/DizadUzazar/engine/scoring/log_weight.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"

namespace orvane::engine {

using LearnedPhrases = std::map<std::string, std::vector<LearnedPhrase>>;


// References into the engine, valid for one decode on the engine queue.
struct DecodeResources {
    const LexiconLookup& lookup;
    const ContextModel& model;
    ModelWordCache& modelWordCache;
    ContextScoreCache& latticeContextScores;
    LatticeCarry& latticeCarry;
    const CandidateScorer& scorer;
    const LearnedCounts& learned;
    const LearnedPhrases& learnedPhrases;
    const SyllableWeights& syllableWeights;
    const PinyinSpellingModel& spellingModel;
    const DecodeExtensions& extensions;
    EngineSettings settings;

    std::vector<Entry> entries(std::string_view input, LookupMode mode, int limit,
                               const CancellationProbe& cancelled) const {
        return lookup.entries(input, mode, limit, cancelled);
    }
    // The exact lookup's cached list, without copying it.
    ExactLookupCache::Entries exactEntries(std::string_view reading, const CancellationProbe& cancelled) const {
        return lookup.exactEntries(reading, cancelled);
    }

    // ln(1 + max(w, 0)) + lexicalContextWeight x contextScore(context, text)
    //   + the learning bonus of the text for the letters.
    double directScore(const DecodeState& state, std::int64_t weight, std::string_view text) const;
    // As directScore with `contextWeight` in place of lexicalContextWeight.
    double weightedScore(const DecodeState& state, std::int64_t weight, std::string_view text,
                         double contextWeight) const;
    double learningBonus(const DecodeState& state, std::string_view text) const;
    double modelWordScore(const Entry& entry, std::string_view previous) const;
    // contextScore through the lattice's memo; `preceding` must be valid UTF-8.
    double memoisedContextScore(std::string_view preceding, std::string_view text) const {
        return latticeContextScores.score(model, preceding, text);
    }

    PinyinLexicon spelling() const { return PinyinLexicon(spellingModel); }
};

}  // namespace orvane::engine
