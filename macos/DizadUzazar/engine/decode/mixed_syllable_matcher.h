// Alternate pronunciations and words typed with full and abbreviated syllables mixed.
#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Defines what decoding asks of a matcher for alternate pronunciations and mixed syllables, with
// an implementation that finds nothing. MixedMatchStage fills in the options and passes them with
// the letters, the separators and the cancellation probe. Unless a caller changes them, the
// options ask for whole-input matches without correction.
struct MixedMatchOptions {
    int limit = 0;
    enum class Coverage { wholeInput, prefix } coverage = Coverage::wholeInput;
    enum class Correction { off, allowed } correction = Correction::off;
};

// Thread rules: engine queue only.
class MixedSyllableMatcher {
public:
    virtual ~MixedSyllableMatcher() = default;
    // The entries carry no consumed count: PronunciationStage takes each one to cover all the
    // letters.
    virtual std::vector<Entry> alternatePronunciations(std::string_view letters, const std::set<int>& boundaries,
                                                       const CancellationProbe& cancelled) const = 0;
    // Each match brings its own consumed count, number of corrections and penalty, from which
    // MixedMatchStage sets the candidate's kind and score.
    virtual std::vector<ReadingMatch> mixedMatches(std::string_view letters, const std::set<int>& boundaries,
                                                   const MixedMatchOptions& options,
                                                   const CancellationProbe& cancelled) const = 0;
};

// No mixed matching: nothing found.
class NoMixedMatching final : public MixedSyllableMatcher {
public:
    // An empty list lets PronunciationStage run unchanged and add no candidates.
    std::vector<Entry> alternatePronunciations(std::string_view, const std::set<int>&,
                                               const CancellationProbe&) const override {
        return {};
    }
    std::vector<ReadingMatch> mixedMatches(std::string_view, const std::set<int>&, const MixedMatchOptions&,
                                           const CancellationProbe&) const override {
        return {};
    }
};

}  // namespace orvane::engine
