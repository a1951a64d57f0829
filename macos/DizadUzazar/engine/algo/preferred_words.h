// The words the user chose before for an input, best first.
#pragma once

#include <map>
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

}  // namespace orvane::engine
