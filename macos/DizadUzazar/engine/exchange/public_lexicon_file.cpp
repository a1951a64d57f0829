// Parsing the public lexicon text.
#include "macos/DizadUzazar/engine/exchange/public_lexicon_file.h"

#include <algorithm>
#include <vector>

#include "base/text_fields.h"
#include "base/whole_number.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/text_lines.h"

namespace orvane::engine {
namespace {

// Turns tab-separated text into entries in one pass, with two grades of failure. A wrong field
// count or weight empties the result and ends the parse, while a reading or word that does not fit
// costs only its own line. The field count is tested before weightOf() is called, so the third
// field is read only when it exists.
std::optional<std::int64_t> weightOf(std::string_view field) {
    if (field.starts_with('+')) field.remove_prefix(1);
    const auto value = base::parseWholeNumber<std::int64_t>(field);
    if (!value || *value < 1 || *value > 1000) return std::nullopt;
    return value;
}

std::vector<std::string> syllablesOf(std::string_view reading) {
    std::vector<std::string> syllables;
    std::string piece;
    for (const char c : reading) {
        if (c == '\'' || c == ' ') {
            // Adjacent separators add nothing: in "bei' jing" the apostrophe stores "bei" and the
            // space finds an empty piece.
            if (!piece.empty()) syllables.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next syllable.
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) syllables.push_back(std::move(piece));
    return syllables;
}

}  // namespace

PublicLexiconParse parsePublicLexicon(std::string_view text, const std::set<std::string>& standardSyllables) {
    PublicLexiconParse result;
    std::size_t lineNumber = 0;
    for (const std::string_view line : splitLines(text)) {
        if (line.empty()) continue;
        ++lineNumber;
        if (line.starts_with('#')) continue;
        const auto fields = base::splitFields(line, '\t');
        const auto weight = fields.size() == 3 ? weightOf(fields[2]) : std::nullopt;
        if (!weight) {
            result.words.clear();
            result.rejection = "non-empty line " + std::to_string(lineNumber) +
                               (fields.size() == 3 ? ": the weight is not an integer from 1 to 1000"
                                                   : ": " + std::to_string(fields.size()) + " fields instead of 3");
            return result;
        }
        std::vector<std::string> syllables = syllablesOf(fields[1]);
        if (syllables.empty()) continue;
        if (!std::all_of(syllables.begin(), syllables.end(),
                         [&](const std::string& s) { return standardSyllables.contains(s); })) {
            continue;
        }
        // One grapheme must stand for each syllable, so a two-character word read "bei jing"
        // passes and the same word read "bei" is skipped.
        if (splitGraphemes(fields[0]).size() != syllables.size()) continue;
        Entry entry;
        for (const auto& syllable : syllables) entry.pinyin += syllable;
        entry.syllables = std::move(syllables);
        entry.text = std::string(fields[0]);
        entry.weight = *weight;
        // The joined key drops the boundaries: with xi, an and xian all in the set, "xi'an" and
        // "xian" share the key "xian" and differ only in their syllables.
        result.words[entry.pinyin].push_back(std::move(entry));
    }
    return result;
}

}  // namespace orvane::engine
