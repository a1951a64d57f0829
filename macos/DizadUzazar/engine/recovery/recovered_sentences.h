// The candidates a finished recovery search gives.
#pragma once

#include <span>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/records/reading_match.h"
#include "macos/DizadUzazar/engine/recovery/recovery_path.h"
#include "macos/DizadUzazar/engine/recovery/recovery_search_options.h"

namespace orvane::engine {

// The words of the matches at the start of the input, as partial candidates;
// corrected ones only when they are one syllable.
[[nodiscard]] std::vector<MacOSPinyinCandidate> frontWordCandidates(const std::vector<ReadingMatch>& matches);

// From `finished`, the paths that reach the end of the input (`consumed`
// letters): at most one clean sentence, then `frontWords` (both only for
// Results::all), one corrected sentence and three mixed-correction
// sentences, in that order. Paths with single-syllable corrections give none.
[[nodiscard]] std::vector<MacOSPinyinCandidate> recoveredSentences(std::span<const RecoveryPath> finished,
                                                                   std::vector<MacOSPinyinCandidate> frontWords,
                                                                   int consumed, RecoverySearchOptions::Results results,
                                                                   PathRanking ranking);

}  // namespace orvane::engine
