// Aligning a sentence's characters with its syllables, run by run.
#include "bench/accuracy/sentence_segments.h"

#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace orvane::tools {
namespace {

// The token as a typed syllable ("ü" becomes "v"), or none when it is not one.
std::optional<std::string> typedSyllable(std::string_view token) {
    // The two bytes of the precomposed letter, so "lü" becomes "lv". A plain u followed by a
    // combining mark is not matched and makes the token no syllable.
    static constexpr std::string_view kUmlaut = "\xC3\xBC";  // ü
    std::string letters;
    for (std::size_t i = 0; i < token.size();) {
        if (token[i] >= 'a' && token[i] <= 'z') {
            letters.push_back(token[i++]);
        } else if (token.substr(i, kUmlaut.size()) == kUmlaut) {
            letters.push_back('v');
            i += kUmlaut.size();
        } else {
            // One foreign byte rejects the whole token, so capitals, digits, tone-marked vowels
            // and punctuation all end a run.
            return std::nullopt;
        }
    }
    // Adjacent spaces produce empty tokens, which must count as separators rather than as empty
    // syllables.
    if (letters.empty()) return std::nullopt;
    return letters;
}

// The last run is the open one, and a separator opens another only when it holds something, so
// repeated separators leave no empty runs. "ni hao ， ma" gives {ni, hao} and {ma}.
std::vector<std::vector<std::string>> syllableRuns(std::string_view pinyin) {
    std::vector<std::vector<std::string>> runs(1);
    std::size_t start = 0;
    while (start <= pinyin.size()) {
        // Without a further space, find returns npos and min brings it down to the size; start
        // then becomes size + 1, which ends the loop.
        const auto end = std::min(pinyin.find(' ', start), pinyin.size());
        if (auto syllable = typedSyllable(pinyin.substr(start, end - start))) {
            runs.back().push_back(std::move(*syllable));
        } else if (!runs.back().empty()) {
            runs.emplace_back();
        }
        start = end + 1;
    }
    // A trailing separator, or a field without syllables, leaves the open run empty.
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

// Decodes the first character only. The view must not be empty, as U8_NEXT reads a byte before it
// checks the length; the pieces from splitCharacters hold at least one byte.
bool isHan(std::string_view character) {
    std::int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), offset, static_cast<std::int32_t>(character.size()), c);
    UErrorCode status = U_ZERO_ERROR;
    return c >= 0 && uscript_getScript(c, &status) == USCRIPT_HAN;
}

// Opens and closes runs by the same rule as syllableRuns, so that run i here belongs to run i
// there.
std::vector<std::vector<std::string>> hanRuns(std::string_view text) {
    std::vector<std::vector<std::string>> runs(1);
    for (auto& character : splitCharacters(text)) {
        if (isHan(character)) {
            runs.back().push_back(std::move(character));
        } else if (!runs.back().empty()) {
            runs.emplace_back();
        }
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += part;
    return text;
}

}  // namespace

std::string EvalSegment::letters() const { return joined(syllables); }
std::string EvalSegment::expected() const { return joined(characters); }

// Only the movement of offset matters, not the decoded value. The pieces joined give back the text
// byte for byte, malformed bytes included.
std::vector<std::string> splitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, length, c);
        characters.emplace_back(text.substr(start, offset - start));
    }
    return characters;
}

std::optional<std::vector<EvalSegment>> segmentSentence(const EvalSentence& sentence) {
    auto syllables = syllableRuns(sentence.pinyin);
    auto characters = hanRuns(sentence.text);
    // Checked first so that index i is valid in both lists below. A sentence with no runs on
    // either side gives an empty list, not none.
    if (syllables.size() != characters.size()) return std::nullopt;
    std::vector<EvalSegment> segments;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        // Equal totals are not enough: runs of 2 and 1 syllables against 1 and 2 characters are
        // refused here.
        if (syllables[i].size() != characters[i].size()) return std::nullopt;
        segments.push_back({std::move(syllables[i]), std::move(characters[i])});
    }
    return segments;
}

}  // namespace orvane::tools
