// The list rules of the stored dictation history: reading, slimming, merging.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/dictation_history.h"
#include "base/instant.h"

namespace orvane::app {

// Records kept per identity, on load and on save.
inline constexpr std::size_t kHistoryCap = 80;

// The records of a stored history text (format note in history_list.cpp).
// None, blank text, text that is not JSON or not a list: an empty list.
// An element that is not an object, or that cannot be read as a record, is
// skipped on its own, so one damaged record never costs the others. `now`
// fills a missing id or creation time.
std::vector<DictationHistory> decodeHistoryRecords(const std::optional<std::string>& text, base::Instant now);

// The stored JSON text of `records`.
std::string encodeHistoryRecords(const std::vector<DictationHistory>& records);

// Records whose trimmed output is not empty, in order, each without its raw
// text (a negative character count first takes the raw text's code points).
std::vector<DictationHistory> optimizedOnlyHistory(const std::vector<DictationHistory>& records);

// optimizedOnlyHistory, newest first, then one record per identity: the
// trimmed id, or for records without one the creation time, mode, provider and
// trimmed output. The first after sorting wins.
std::vector<DictationHistory> mergedOptimizedHistory(const std::vector<DictationHistory>& records);

}  // namespace orvane::app
