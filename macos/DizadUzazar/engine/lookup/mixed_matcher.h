// Lexicon words typed with full syllables and abbreviations mixed (zhangs for
// a word read zhang + s...), optionally with one mistyped syllable.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/mixed_split_search.h"
#include "macos/DizadUzazar/engine/algo/syllable_edit_cache.h"
#include "macos/DizadUzazar/engine/algo/syllable_sets.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/lookup/mixed_query_cache.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

class InitialsIndex;

// Thread rules: engine queue only (it writes the syllable-edit cache).
class MixedMatcher {
public:
    struct Options {
        int limit = 0;  // rows kept per lookup and class (plain, corrected)
        MixedCoverage coverage = MixedCoverage::wholeInput;
        MixedCorrection correction = MixedCorrection::off;
    };

    static constexpr int kLongestInput = 24;

    MixedMatcher(const LookupSources& sources, SyllableSets syllables, SyllableEditCache& editCache,
                 MixedQueryCache& queryCache)
        : sources_(sources), syllables_(syllables), editCache_(editCache), queryCache_(queryCache) {}

    // The matches in the order found, at most one per consumed letters,
    // reading and word (the cheapest correction of each wins; on equal cost
    // the first). Empty for fewer than 2 or more than 24 letters (with prefix
    // coverage the input is first cut to 24), before preparation, and when
    // cancelled before a split or a lookup.
    std::vector<ReadingMatch> mixedMatches(std::string_view input, const std::set<int>& boundaries,
                                           const Options& options, const CancellationProbe& cancelled) const;

private:
    struct Variant;
    struct Variants;
    struct Collector;
    // Fills `found` with the split itself, then at most `mostCorrected`
    // variants with one part corrected.
    void variantsOf(Variants& found, const Pattern& pattern, const Options& options, const MixedSyllableEdits& edits,
                    std::size_t mostCorrected) const;
    void collect(Collector& collector, const Pattern& pattern, const Variant& variant,
                 const CancellationProbe& cancelled) const;
    // How one part of a variant fits its syllable in a row.
    enum class PartFit {
        none,     // the row cannot be taken
        fits,     // as typed
        extends,  // a full syllable the row's syllable only extends: a correction
    };
    static PartFit fitOf(std::string_view part, bool standard, std::string_view syllable, bool correcting,
                         int corrected);
    // The class (0 plain, 1 corrected) acceptedRows gives the row if it
    // accepts it, kRejected when it cannot, kUndecided when only the entry
    // can tell; read without making the entry.
    static constexpr int kRejected = -1;
    static constexpr int kUndecided = -2;
    // What the row checks ask of a variant's part: the same for every row.
    struct PartFacts {
        bool standard = false;  // a full syllable
        bool ascii = false;
    };
    static int classOfRow(const LexiconRow& row, const Variant& variant, std::span<const PartFacts> facts,
                          bool correcting);
    // The rows the variant's lookup under its initials `key` accepts, in row
    // order; none when cancelled.
    std::optional<std::vector<MixedRowMatch>> acceptedRows(const Collector& collector, const Variant& variant,
                                                           std::string_view key,
                                                           const CancellationProbe& cancelled) const;

    const LookupSources& sources_;
    SyllableSets syllables_;
    SyllableEditCache& editCache_;
    MixedQueryCache& queryCache_;
};

}  // namespace orvane::engine
