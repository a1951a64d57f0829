// Reader of the text dump of libime's pinyin dictionary.
#pragma once

#include <istream>

#include "tools/pinyin_lexicon/source_rows.h"

namespace orvane::tools {

// Format (what `libime_pinyindict -d` writes): UTF-8 text, one row per line,
//   word SP reading SP log10-probability
// The reading's syllables are joined by "'" with ü written v (yin'hang, lv'se). The number
// is the decimal log10 of the reading's share among the word's readings: 0 means "the only
// or an unweighted reading", -1.08 about 8 %. A word appears once per reading.
// Lines that do not have three fields, whose reading has a syllable outside the standard
// set or whose number does not parse are skipped and counted.
ReadResult readLibimeDictionary(std::istream& in);

}  // namespace orvane::tools
