// Line splitting, field checks and filing of the supplementary vocabulary's text.
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <unicode/utf8.h>

#include "base/text_fields.h"
#include "base/whole_number.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/text_lines.h"
#include "macos/DizadUzazar/engine/text/utf8.h"

namespace orvane::engine {
namespace {

using Kind = TypingVocabularyError::Kind;

// A decimal integer with an optional leading "+" that fits 64 bits; nothing else.
std::optional<std::int64_t> parseWeight(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // One plus has already been taken off, so "+120" goes on as "120" while "++120" is refused
    // here.
    if (text.starts_with('+')) return std::nullopt;
    return base::parseWholeNumber<std::int64_t>(text);
}

bool isHanIdeograph(UChar32 scalar) {
    return (scalar >= 0x3400 && scalar <= 0x9FFF) || (scalar >= 0xF900 && scalar <= 0xFAFF) ||
           (scalar >= 0x20000 && scalar <= 0x3FFFF);
}

// User-perceived characters (extended grapheme clusters) of valid UTF-8 text, which is
// what a word's length means to a reader. Han ideographs never join a neighbour, so a
// word made only of them counts its scalars without the break iterator.
std::size_t characterCount(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t scalars = 0;
    for (std::int32_t at = 0; at < length; ++scalars) {
        UChar32 scalar = 0;
        U8_NEXT(data, at, length, scalar);
        // One other scalar drops the running count and has the whole text split, since a cluster
        // can span scalars: "e" followed by a combining accent is two scalars but one character.
        if (!isHanIdeograph(scalar)) return splitGraphemes(text).size();
    }
    return scalars;
}

TypingVocabularyError encodingInvalid() { return {Kind::encoding, "补充词库编码无效"}; }
TypingVocabularyError fieldsInvalid() { return {Kind::fields, "补充词库字段无效"}; }
TypingVocabularyError readingInvalid() { return {Kind::reading, "补充词库读音无效"}; }

class LineReader {
public:
    LineReader(const std::set<std::string>& standardSyllables, TypingVocabulary& vocabulary)
        : standardSyllables_(standardSyllables), vocabulary_(vocabulary) {}

    // Checks one entry line and files it, or returns the problem. Nothing reaches the vocabulary
    // until each check has passed.
    std::optional<TypingVocabularyError> read(std::string_view line) {
        const auto fields = base::splitFields(line, '\t');
        if (fields.size() != 3) return fieldsInvalid();
        const auto weight = parseWeight(fields[2]);
        if (!weight || *weight <= 0) return fieldsInvalid();

        Entry entry;
        entry.text = std::string(fields[0]);
        entry.weight = *weight;
        for (const auto piece : base::splitFields(fields[1], ' ')) {
            // Runs of spaces give empty pieces, skipped here. "zhong  guo" leaves the syllables
            // "zhong" and "guo" and the pinyin "zhongguo".
            if (piece.empty()) continue;
            entry.syllables.emplace_back(piece);
            entry.pinyin += piece;
        }
        // The empty test is needed because an empty word with an empty reading would match at 0
        // and 0. Past this line there is at least one syllable, which TypingVocabulary::add relies
        // on when it takes the last one. 中国 with "zhong guo" passes at 2 and 2, but with "zhong"
        // alone it fails at 2 and 1.
        if (entry.text.empty() || characterCount(entry.text) != entry.syllables.size()) return readingInvalid();
        for (const auto& syllable : entry.syllables)
            if (!standardSyllables_.contains(syllable)) return readingInvalid();
        vocabulary_.add(entry);
        return std::nullopt;
    }

private:
    const std::set<std::string>& standardSyllables_;
    TypingVocabulary& vocabulary_;
};

}  // namespace

std::variant<TypingVocabulary, TypingVocabularyError> parseTypingVocabulary(
    std::string_view bytes, const std::set<std::string>& standardSyllables) {
    // This comes first because characterCount expects valid UTF-8, and a bad byte inside a comment
    // line rejects the file as well.
    if (!isValidUtf8(bytes)) return encodingInvalid();
    TypingVocabulary vocabulary;
    LineReader reader(standardSyllables, vocabulary);
    for (const auto line : splitLines(bytes)) {
        // Only a "#" in the very first position marks a comment. A line of blanks, or one with a
        // space before the "#", is read as an entry.
        if (line.empty() || line.front() == '#') continue;
        // The first problem ends the parse, and the entries filed so far are dropped with the
        // local vocabulary.
        if (auto problem = reader.read(line)) return std::move(*problem);
    }
    return vocabulary;
}

}  // namespace orvane::engine
