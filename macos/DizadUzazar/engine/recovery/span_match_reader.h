// The words that may begin at an offset of a recovery search.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/recovery/recovery_carry.h"
#include "macos/DizadUzazar/engine/recovery/recovery_search_options.h"
#include "macos/DizadUzazar/engine/recovery/recovery_sources.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Reads a span's matches (mixed matches, exact words of its fronts,
// one-syllable completions, corrected spans, or a fallback letter) through
// the memo of this search, taking what the last search read when it holds
// the same key. References valid for one search; engine queue only.
class SpanMatchReader {
public:
    static constexpr int kLongestSpan = 24;

    // Fills `now`'s memo; reads `before`'s, all of whose fallbacks the caller
    // has already moved into `now`.
    SpanMatchReader(const RecoverySources& sources, const RecoverySearchOptions& options,
                    const CancellationProbe& cancelled, RecoveryCarry::Search& now,
                    const RecoveryCarry::Search& before)
        : sources_(sources), options_(options), cancelled_(cancelled), now_(now), before_(before) {}

    // The matches of the span of up to kLongestSpan letters at `offset`,
    // keeping the separators in `boundaries` (offsets into `input`).
    [[nodiscard]] RecoveryCarry::Matches matchesAt(std::string_view input, const std::set<int>& boundaries,
                                                   int offset);

private:
    std::vector<ReadingMatch> gatherSpanMatches(std::string_view span, const std::set<int>& relativeBoundaries);
    // One-syllable words of the longest syllable beginning among the first
    // `letters` of the span, best first.
    RecoveryCarry::Matches completions(std::string_view letters);
    std::vector<ReadingMatch> gatherCompletions(std::string_view letters) const;
    RecoveryCarry::Matches correctedSpans(std::string_view span, const std::set<int>& relative);
    // Nothing reads the span: the letter as a corrected one-letter syllable.
    std::vector<ReadingMatch> fallbackMatches(char letter);

    const RecoverySources& sources_;
    const RecoverySearchOptions& options_;
    const CancellationProbe& cancelled_;
    RecoveryCarry::Search& now_;
    const RecoveryCarry::Search& before_;
};

}  // namespace orvane::engine
