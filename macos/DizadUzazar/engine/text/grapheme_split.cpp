// Grapheme clusters through ICU's character break iterator.
#include "macos/DizadUzazar/engine/text/grapheme_split.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orvane::engine {
namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> splitGraphemes(std::string_view text) {
    std::vector<std::string> characters;
    // Typed pinyin is almost always ASCII, where every byte but CR LF is its own
    // cluster; skip ICU for it.
    if (isAscii(text) && text.find("\r\n") == std::string_view::npos) {
        characters.reserve(text.size());
        for (const char c : text) characters.emplace_back(1, c);
        return characters;
    }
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
