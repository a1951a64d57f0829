// What the input method asks of the pinyin engine: the decoder and the spelling
// model behind one interface, so the controller's tests can script the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/instant.h"
#include "macos/DizadUzazar/engine/algo/syllable_inventory.h"
#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/decode/learned_ordering.h"
#include "macos/DizadUzazar/engine/learning/selection_learning.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::ime {

// Thread rules: the decoder's operations run only on the engine queue (inside
// its jobs), except storedLearningVersion, which any thread may read. The
// spelling model's two operations may be called from any thread: the
// controller asks for display forms on the main thread while the queue works.
class PinyinEngine {
public:
    virtual ~PinyinEngine() = default;

    // --- the decoder, engine queue only ---

    // Loads the lexicon and models the first time; true once the engine is
    // usable. A failed attempt is tried again whole by the next call.
    [[nodiscard]] virtual bool prepare() = 0;

    // Standard syllable to weight; empty before a successful preparation.
    virtual const engine::SyllableWeights& syllableWeights() const = 0;

    // Full-pinyin letters ("'" between syllables allowed) to candidates, best
    // first, at most `limit`. An empty filter removes nothing. Never fails;
    // a cancellation seen by `cancelled` gives fewer or no candidates.
    virtual engine::MacOSPinyinSnapshot decode(std::string_view input, std::string_view context, int limit,
                                               const engine::CandidateFilter& candidateFilter,
                                               const engine::CandidateFilter& displayFilter,
                                               const engine::CancellationProbe& cancelled) const = 0;

    // The same candidates, those the user chose before for `input` first.
    virtual std::vector<engine::MacOSPinyinCandidate> preferLearnedCandidates(
        std::vector<engine::MacOSPinyinCandidate> candidates, std::string_view input,
        engine::RawConsumedRule rule) const = 0;

    // Learns (choose) or withdraws (undo) a choice of `text` under the letters
    // of `input`; `candidate` is null for a withdrawal.
    virtual void recordSelection(std::string_view text, std::string_view input,
                                 const engine::MacOSPinyinCandidate* candidate, engine::SelectionAction action,
                                 base::Instant recordedAt) = 0;

    // Learns a phrase built from `selectionCount` choices.
    virtual void recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading,
                                         int selectionCount, base::Instant recordedAt) = 0;

    // Forgets every learned choice and phrase.
    virtual void clearLearning() = 0;

    // --- any thread ---

    // Grows by one with every learning change; a decode stamps it on its snapshot.
    [[nodiscard]] virtual std::int64_t storedLearningVersion() const = 0;

    // Installs the syllable table the display forms are built from; false
    // (and nothing changed) for an empty map.
    [[nodiscard]] virtual bool prepareSpelling(const engine::SyllableWeights& weights) = 0;

    // The display form of raw full pinyin, "′" between syllables.
    virtual std::string displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const = 0;
};

}  // namespace orvane::ime
