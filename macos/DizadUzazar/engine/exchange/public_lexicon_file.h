// Reading "public_lexicon.tsv", the shared public word list.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"

namespace orvane::engine {

// Format (written by the main application, which installs it by renaming a
// finished temporary file over it):
//
//   UTF-8 text, at most 2,097,152 bytes. Lines end at LF, CR, CR LF, VT, FF,
//   U+0085, U+2028 or U+2029; empty lines are dropped. A line starting with
//   "#" is a comment (the first line is "# version=<version>"). Every other
//   line is three fields separated by TAB, empty fields kept:
//
//     word TAB reading TAB weight
//
//   - reading: syllables separated by apostrophes and/or spaces (bei jing,
//     bei'jing); empty pieces dropped.
//   - weight: a decimal integer (optional sign) from 1 to 1000.
//
// Validity: a line with other than three fields, or whose weight is not such
// an integer, makes the whole file invalid: nothing of it is used. A line
// whose reading is empty or uses a syllable outside the engine's set, or whose
// word has a different number of characters than the reading has syllables,
// is skipped alone. Words are taken as written (not trimmed), syllables as
// written (not case-folded).
//
// Result: entries keyed by the syllables joined without separator, in file order.
struct PublicLexiconParse {
    EntryMap words;
    std::optional<std::string> rejection;  // why the file is invalid; words empty then
};

PublicLexiconParse parsePublicLexicon(std::string_view text, const std::set<std::string>& standardSyllables);

}  // namespace orvane::engine
