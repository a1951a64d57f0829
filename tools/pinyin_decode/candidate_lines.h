// The text form of a decode's candidates that pinyin-decode prints.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"

namespace orvane::tools {

// The kind's name as the engine spells it ("exact", "mixedCorrection", ...).
std::string_view kindName(engine::MacOSPinyinCandidate::Kind kind);

// Fixed four decimals, so columns compare by eye and diffs stay stable;
// "nan" and "inf"/"-inf" as such.
std::string formatScore(double score);

// Output format, one line per candidate in rank order, fields separated by a tab:
//   input  rank  text  kind  score  consumed
// input is the line as read; rank counts from 1; consumed is the number of
// input letters the candidate covers. At most `top` lines, then one empty line
// (also when there is no candidate).
void writeCandidateLines(std::ostream& out, std::string_view input, const engine::MacOSPinyinSnapshot& snapshot,
                         int top);

}  // namespace orvane::tools
