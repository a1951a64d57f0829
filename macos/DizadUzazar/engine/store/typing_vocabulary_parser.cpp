// Line splitting, field checks and filing of the supplementary vocabulary's text.
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace orvane::engine {
namespace {

using Kind = TypingVocabularyError::Kind;

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::int64_t at = 0;
    while (at < length) {
        UChar32 scalar = 0;
        U8_NEXT(data, at, length, scalar);
        if (scalar < 0) return false;
    }
    return true;
}

// Byte length of the newline starting at `at`, or 0 when there is none there.
std::size_t newlineLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\r') return (at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    if (text.substr(at, 2) == "\xC2\x85") return 2;                                              // NEL
    if (text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9") return 3;  // LS, PS
    return 0;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = newlineLength(text, at)) {
            lines.push_back(text.substr(start, at - start));
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A decimal integer with an optional leading "+" that fits 64 bits; nothing else.
std::optional<std::int64_t> parseWeight(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool isHanIdeograph(UChar32 scalar) {
    return (scalar >= 0x3400 && scalar <= 0x9FFF) || (scalar >= 0xF900 && scalar <= 0xFAFF) ||
           (scalar >= 0x20000 && scalar <= 0x3FFFF);
}

// User-perceived characters (extended grapheme clusters) of valid UTF-8 text, which is
// what a word's length means to a reader. Han ideographs never join a neighbour, so a
// word made only of them counts its scalars without ICU.
class CharacterCounter {
public:
    std::size_t count(std::string_view text) {
        if (auto han = hanScalars(text)) return *han;
        if (!breaks_) {
            UErrorCode status = U_ZERO_ERROR;
            breaks_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) breaks_.reset();
        }
        const auto unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
        if (!breaks_) return static_cast<std::size_t>(unicode.countChar32());
        breaks_->setText(unicode);
        std::size_t characters = 0;
        for (auto at = breaks_->next(); at != icu::BreakIterator::DONE; at = breaks_->next()) ++characters;
        return characters;
    }

private:
    static std::optional<std::size_t> hanScalars(std::string_view text) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto length = static_cast<std::int64_t>(text.size());
        std::size_t scalars = 0;
        for (std::int64_t at = 0; at < length; ++scalars) {
            UChar32 scalar = 0;
            U8_NEXT(data, at, length, scalar);
            if (!isHanIdeograph(scalar)) return std::nullopt;
        }
        return scalars;
    }

    std::unique_ptr<icu::BreakIterator> breaks_;
};

// The fixed message of each content error.
TypingVocabularyError contentError(Kind kind) {
    switch (kind) {
        case Kind::encoding:
            return {kind, "补充词库编码无效"};
        case Kind::fields:
            return {kind, "补充词库字段无效"};
        case Kind::reading:
        case Kind::unreadable:  // never a content error; the file loader words that one
            break;
    }
    return {Kind::reading, "补充词库读音无效"};
}

class LineReader {
public:
    LineReader(const std::set<std::string>& standardSyllables, TypingVocabulary& vocabulary)
        : standardSyllables_(standardSyllables), vocabulary_(vocabulary) {}

    std::optional<Kind> read(std::string_view line) {
        const auto fields = split(line, '\t');
        if (fields.size() != 3) return Kind::fields;
        const auto weight = parseWeight(fields[2]);
        if (!weight || *weight <= 0) return Kind::fields;

        Entry entry;
        entry.text = std::string(fields[0]);
        entry.weight = *weight;
        for (const auto piece : split(fields[1], ' ')) {
            if (piece.empty()) continue;
            entry.syllables.emplace_back(piece);
            entry.pinyin += piece;
        }
        if (entry.text.empty() || characters_.count(entry.text) != entry.syllables.size()) return Kind::reading;
        for (const auto& syllable : entry.syllables)
            if (!standardSyllables_.contains(syllable)) return Kind::reading;
        vocabulary_.add(entry);
        return std::nullopt;
    }

private:
    const std::set<std::string>& standardSyllables_;
    TypingVocabulary& vocabulary_;
    CharacterCounter characters_;
};

}  // namespace

std::variant<TypingVocabulary, TypingVocabularyError> parseTypingVocabulary(
    std::string_view bytes, const std::set<std::string>& standardSyllables) {
    if (!isValidUtf8(bytes)) return contentError(Kind::encoding);
    TypingVocabulary vocabulary;
    LineReader reader(standardSyllables, vocabulary);
    for (const auto line : splitLines(bytes)) {
        if (line.empty() || line.front() == '#') continue;
        if (auto problem = reader.read(line)) return contentError(*problem);
    }
    return vocabulary;
}

}  // namespace orvane::engine
