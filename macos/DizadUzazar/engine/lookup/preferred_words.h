// The words the user chose before for an input, and the SQL ordering that puts
// them first.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/selection_event.h"

namespace orvane::engine {

// Learned selection counts: normalised input -> word -> count.
using LearnedCounts = std::map<std::string, std::map<std::string, std::int64_t>>;
// Recent selections per normalised input, oldest first.
using SelectionHistory = std::map<std::string, std::vector<SelectionEvent>>;

// The words with a positive count for `input`: most recently chosen first (last
// position in the history), then the higher count, then the word ascending.
std::vector<std::string> preferredWords(std::string_view input, const LearnedCounts& learned,
                                        const SelectionHistory& history);

// "CASE word WHEN ?b THEN 0 ... ELSE n END," for the n words, with host
// parameters numbered from `firstBinding`; empty for no words. Only parameter
// numbers enter the text: the caller binds the words.
std::string preferenceOrderSQL(std::span<const std::string> words, int firstBinding);

}  // namespace orvane::engine
