// Readers of Rime's Luna Pinyin dictionary and its word-frequency essay.
#pragma once

#include <istream>

#include "tools/pinyin_lexicon/source_rows.h"

namespace orvane::tools {

// Format of luna_pinyin.dict.yaml: UTF-8 text; a YAML header ends at the line "...".
// After it, lines starting with "#" and empty lines are ignored; each other line is
//   word TAB reading [TAB weight]
// where the reading's syllables are separated by single spaces (ü written v) and the
// optional weight is either a share such as "99.26%" or a bare count (ignored here). A few
// lines carry the share in the reading field after blanks ("yong  0%"); it is taken the
// same way. Words are in Traditional characters. Rows with an invalid syllable are
// skipped and counted.
ReadResult readRimeDictionary(std::istream& in);

// Format of essay.txt: UTF-8 text, one word per line, "word TAB count", the count a
// non-negative decimal integer. Words are in Traditional characters. Malformed lines are
// skipped and counted.
ReadResult readRimeEssay(std::istream& in);

}  // namespace orvane::tools
