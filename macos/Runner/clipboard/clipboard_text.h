// The text rules the cloud clipboard shares: canonical forms for comparing,
// and cutting at user-perceived characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::host {

// The text in Unicode normalisation form C: canonically equivalent texts have
// the same form, so comparing forms compares texts as the host must.
std::string canonicalForm(std::string_view utf8);

bool canonicallyEqual(std::string_view first, std::string_view second);

// The first `count` extended grapheme clusters of the text (all of it when it
// has no more); emoji sequences and combining marks stay whole. A cut text
// has any malformed UTF-8 replaced by U+FFFD.
std::string firstGraphemes(std::string_view utf8, std::size_t count);

// Whether the text has more than `count` grapheme clusters, without counting
// past them.
bool hasMoreGraphemesThan(std::string_view utf8, std::size_t count);

// A copied or listed text as it is uploaded and compared: trimmed of white
// space and line breaks, then cut to its first 4000 characters.
std::string clippedClipboardText(std::string_view utf8);

inline constexpr std::size_t kMaxClipboardTextCharacters = 4000;

}  // namespace orvane::host
