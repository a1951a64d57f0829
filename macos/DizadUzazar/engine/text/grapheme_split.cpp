// Grapheme clusters: plain letters and Han text directly, anything else
// through ICU's character break iterator.
#include "macos/DizadUzazar/engine/text/grapheme_split.h"

#include <memory>
#include <optional>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "base/utf8_decoder.h"

namespace orvane::engine {
namespace {

// Code points that never join a neighbour into one cluster: ASCII but CR
// (CR LF is one) and the unified and compatibility Han ideographs, which are
// neither extenders, joiners, prepended marks, Hangul nor regional indicators.
bool standsAlone(char32_t c) {
    return (c < 0x80 && c != U'\r') || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Typed pinyin and lexicon words are almost always such text, where each
// code point is a cluster: split it without building an ICU break iterator,
// which costs more than the rest of a lexicon lookup. Nothing when some code
// point may join a neighbour or the text is not well-formed.
std::optional<std::vector<std::string>> splitStandaloneCodePoints(std::string_view text) {
    std::vector<std::string> characters;
    characters.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<base::DecodedCodePoint> decoded = base::decodeUtf8At(text, at);
        if (!decoded || !standsAlone(decoded->value)) return std::nullopt;
        characters.emplace_back(text.substr(at, decoded->length));
        at += decoded->length;
    }
    return characters;
}

}  // namespace

std::vector<std::string> splitGraphemes(std::string_view text) {
    if (auto standalone = splitStandaloneCodePoints(text)) return std::move(*standalone);
    std::vector<std::string> characters;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        // Without ICU data fall back to code points, which is right for pinyin.
        for (int32_t at = 0; at < unicode.length();) {
            const int32_t next = unicode.moveIndex32(at, 1);
            std::string piece;
            unicode.tempSubStringBetween(at, next).toUTF8String(piece);
            characters.push_back(std::move(piece));
            at = next;
        }
        return characters;
    }
    breaks->setText(unicode);
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        std::string piece;
        unicode.tempSubStringBetween(start, end).toUTF8String(piece);
        characters.push_back(std::move(piece));
    }
    return characters;
}

}  // namespace orvane::engine
