// What one sentence recovery search leaves to the next: typing one more letter
// repeats nearly all of the previous keystroke's search.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

namespace orvane::engine {

// The last search's finished path lists and span matches. The next search
// takes the list of an offset over only when everything that built it is
// unchanged: the same stamp (options, context, word penalty and the lexicon,
// vocabulary and learning it read), the same lists at the offsets before it,
// the same matches of those offsets' spans for the letters up to it, and the
// same doubled-key skip just before it. Matches are always compared, never
// assumed, so a carried list is the one a fresh search would build.
//
// Span matches, and the completions and corrected spans they are built from,
// are kept by key for one search to the next only (those the last search
// read), so the memo stays as small as a few searches.
//
// The owner clears it with the word scores (a new context model) and on
// learning and vocabulary changes. Not thread-safe; engine queue only.
class RecoveryCarry {
public:
    using Matches = std::shared_ptr<const std::vector<ReadingMatch>>;

    struct Offset {
        std::vector<RecoveryPath> paths;  // the finished list; empty when no path reached the offset
        Matches matches;                  // the span's matches; null when the offset was not expanded
        bool skipsDoubledKey = false;     // whether a path here may skip the key at this offset
    };

    struct Search {
        std::string stamp;
        std::vector<Offset> offsets;  // 0 to the input's length
        std::unordered_map<std::string, Matches> spans;
        // By the letter they stand for; every one found since the carry was
        // last cleared, as they are few and read nothing but the letter.
        std::map<char, std::vector<ReadingMatch>> fallbacks;
        // Parts of span matches that read only the span's front, so spans
        // that differ further on share them: the one-syllable completions by
        // the letters they complete, the corrected spans by the letters (at
        // most twelve) and separators they read.
        std::unordered_map<std::string, Matches> completions;
        std::unordered_map<std::string, Matches> corrected;
    };

    static constexpr std::size_t kSearchesKept = 4;

    // The last search made with `stamp`, handed over (no longer kept); empty
    // when there is none.
    Search take(std::string_view stamp);
    // Keeps the search as the latest, dropping the oldest beyond kSearchesKept.
    void keep(Search search);
    void clear() { searches_.clear(); }

private:
    // Latest last. The decode asks recovery for differently shaped searches
    // from one keystroke to the next (with span corrections or without, for
    // instance), so one kept search would rarely be the right one.
    std::vector<Search> searches_;
};

}  // namespace orvane::engine
