// Five-stroke (wubi) candidates from a fixed table of 96 short codes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app {

// One short code and its characters, best first, written one after another
// ("工七式东草节花藏"): every candidate is a single character.
struct WubiEntry {
    std::string_view code;  // one to four lower-case letters
    std::string_view characters;
};

// The 96 entries in their fixed order. Codes repeat ("i", "j", ...) and every
// entry is consulted.
std::span<const WubiEntry> coreWubiTable();

// At most 24 characters for `code` (ASCII letters lower-cased): the characters
// of the entries whose code equals it, then of those whose code extends it,
// without repeats; none for the empty code.
//
// Thread use: any (the table is constant); the library calls it on its event loop.
std::vector<std::string> getCoreWubiCandidates(std::string_view code);

}  // namespace orvane::app
