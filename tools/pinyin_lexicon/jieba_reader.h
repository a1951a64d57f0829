// Reader of jieba's segmentation dictionary.
#pragma once

#include <istream>

#include "tools/pinyin_lexicon/source_rows.h"

namespace orvane::tools {

// Format of jieba/dict.txt: UTF-8 text, one word per line,
//   word SP count [SP part-of-speech]
// the count a non-negative decimal integer. Words are mostly Simplified and may contain
// Latin letters or digits (the builder filters those later). Malformed lines are skipped
// and counted.
ReadResult readJiebaDictionary(std::istream& in);

}  // namespace orvane::tools
