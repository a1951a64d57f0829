// The readings error-tolerant span matching can find, with their fronts and
// backs.
#pragma once

#include <optional>
#include <string_view>

#include "macos/DizadUzazar/engine/algo/typing_edits.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"

namespace orvane::engine {

class LexiconDatabase;

// An edited span is looked up only when it may be one of the readings, and
// an edit can give one only where the letters it leaves in front begin a
// reading and those it leaves behind end one. Typed spans mostly stop
// mid-syllable, so the back rules out all but the last few places, and
// four in five of the 600 edits of a span are never made. The sets answer
// as ReadingSet does: never a false no.
class CorrectionReadings {
public:
    // The readings of `lexicon` that have a word of two characters or more
    // and weight 100 or more; none when they cannot be read.
    static std::optional<CorrectionReadings> load(const LexiconDatabase& lexicon);

    // The three sets, sealed, as readings(), fronts() and backs() gave them.
    CorrectionReadings(ReadingSet readings, ReadingSet fronts, ReadingSet backs)
        : readings_(std::move(readings)), fronts_(std::move(fronts)), backs_(std::move(backs)) {}
    CorrectionReadings() = default;

    void add(std::string_view reading);
    // Call once after the last add.
    void seal();

    bool mayHold(std::string_view reading) const { return readings_.mayHold(reading); }
    // Where in `span` an edit may stand and give one of the readings.
    EditReach reachIn(std::string_view span) const;

    const ReadingSet& readings() const { return readings_; }
    const ReadingSet& fronts() const { return fronts_; }
    const ReadingSet& backs() const { return backs_; }

private:
    ReadingSet readings_;
    ReadingSet fronts_;  // every non-empty front of a reading
    ReadingSet backs_;   // every non-empty back of a reading
};

}  // namespace orvane::engine
