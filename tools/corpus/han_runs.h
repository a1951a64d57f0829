// Splitting text into the runs of Han characters that n-grams are counted in.
#pragma once

#include <functional>
#include <string_view>

namespace orvane::tools {

// CJK unified ideographs (basic block, extensions A to H), the
// compatibility ideographs and 〇. Fixed ranges rather than a Unicode
// library's script table, so the counts do not move with a library upgrade.
bool isHanCharacter(char32_t scalar);

// Calls `onRun` for every maximal run of Han characters in `text`; any other
// character (punctuation, Latin, digits, spaces, line breaks) ends a run.
void forEachHanRun(std::u32string_view text, const std::function<void(std::u32string_view)>& onRun);

}  // namespace orvane::tools
