// Lexicon words whose reading is one typing error away from the typed letters.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/correction_readings.h"
#include "macos/DizadUzazar/engine/lookup/correction_span_cache.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Thread rules: engine queue only (it writes the correction-span cache).
class TypingCorrections {
public:
    static constexpr std::size_t kLongestInput = 12;
    static constexpr std::size_t kShortestSpan = 3;
    static constexpr std::size_t kMatchesPerConsumed = 8;

    // `readings`, when given, lets span matching skip edited strings that no
    // row can have; the answers are the same without it.
    TypingCorrections(const LookupSources& sources, CorrectionSpanCache& spanCache,
                      const CorrectionReadings* readings = nullptr)
        : sources_(sources), spanCache_(spanCache), readings_(readings) {}

    // Common words (two or more characters and syllables, weight 100 or more)
    // whose reading is one edit away from a front span of 3 to 12 of the
    // letters, keeping the span's separators at syllable ends. Heaviest
    // first, then by word; at most 8 per consumed length. Cached per letters
    // and separators; a cancelled call answers empty and caches nothing.
    std::vector<ReadingMatch> correctedSpans(std::string_view input, const std::set<int>& boundaries,
                                             const CancellationProbe& cancelled) const {
        return *sharedCorrectedSpans(input, boundaries, cancelled);
    }
    // The same list as the cache holds it; never null.
    CorrectionSpanCache::Matches sharedCorrectedSpans(std::string_view input, const std::set<int>& boundaries,
                                                      const CancellationProbe& cancelled) const;

    // Entries whose reading is one edit away from all the letters: the user's
    // preferred words first, then heavier, then by reading and word; at most
    // `limit`. Empty for no letters or more than 12; cancellation keeps the
    // rows read so far.
    std::vector<Entry> corrections(std::string_view input, int limit, const CancellationProbe& cancelled) const;

private:
    // The matches of one span length, ranked and capped; none when cancelled.
    std::optional<std::vector<ReadingMatch>> spanMatches(std::string_view span, const std::set<int>& boundaries,
                                                         const CancellationProbe& cancelled) const;

    const LookupSources& sources_;
    CorrectionSpanCache& spanCache_;
    const CorrectionReadings* readings_;
};

}  // namespace orvane::engine
