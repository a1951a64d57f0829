// UTF-8 text as Unicode scalar values, the unit every n-gram counts in.
#pragma once

#include <string>
#include <string_view>

#include "base/utf8_decoder.h"

namespace orvane::engine {

// Calls `visit` with each scalar of `utf8` in turn; each malformed byte
// becomes U+FFFD so that a broken sequence never joins the characters around
// it into an n-gram.
template <typename Visit>
void forEachScalar(std::string_view utf8, Visit&& visit) {
    for (std::size_t at = 0; at < utf8.size();) {
        const base::DecodedCodePoint decoded = base::decodeUtf8AtOrReplacement(utf8, at);
        visit(decoded.value);
        at += decoded.length;
    }
}

// The scalars forEachScalar visits.
std::u32string decodeScalars(std::string_view utf8);
// The same, added to the end of `scalars`.
void appendScalars(std::u32string& scalars, std::string_view utf8);

// The last `count` scalars of `scalars` (all of them when it is shorter).
std::u32string_view lastScalars(std::u32string_view scalars, std::size_t count);

// The shortest suffix of `text` holding its last `count` characters (all of
// it when shorter). Decoding never lets a sequence swallow a byte that is
// not a continuation byte, so each such byte starts a scalar however the
// text before it decodes: the suffix's last `count` scalars are the whole
// text's, malformed or not. Scorers that read only the last few characters
// decode this instead of the whole preceding sentence.
std::string_view lastCharacters(std::string_view text, std::size_t count);

std::string encodeUtf8(std::u32string_view scalars);

}  // namespace orvane::engine
