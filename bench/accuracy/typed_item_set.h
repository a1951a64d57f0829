// Evaluation sets of typed items: inputs typed other than as clean full pinyin
// (one slip, some syllables as initials), each with the text it should give.
//
// File format (typo.tsv, abbrev.tsv), UTF-8, one item per line:
//   typed TAB expected TAB id TAB tag TAB intended LF
// `typed` is what the user types: lower-case letters a-z, "ü" as v. `expected`
// is the text. `id` names the segment the item came from. `tag` says how it was
// typed: kind:position:detail for a slip ("deletion:7:n"), one letter per
// syllable for abbreviations (F full, I initial only: "FIIF"). `intended` is the
// same segment typed as clean full pinyin. A line without exactly five fields,
// or whose typed or intended letters are not a-z, is reported and left out;
// empty lines are skipped.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace orvane::tools {

struct TypedItem {
    std::string typed;
    std::string expected;
    std::string id;
    std::string tag;
    std::string intended;
    std::size_t lineNumber = 0;  // 1-based
};

struct TypedItemReading {
    std::vector<TypedItem> items;
    std::vector<std::string> problems;  // "line N: ..." for each line left out
};

TypedItemReading readTypedItemSet(std::istream& in);

// The group an item's figures are broken down by: the kind of a slip tag
// ("deletion"), or for an abbreviation pattern its syllables and how many were
// shortened ("4 syllables, 2 initials"; "4 syllables, all initials").
std::string typedItemGroup(const std::string& tag);

}  // namespace orvane::tools
