// Normalisation of custom-phrase lists.
#include "app/services/store/phrase_list_normalization.h"

#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app {
namespace {

// Brings phrase lists to one form: unique trimmed texts with short letter codes, at most 30 of
// them. A JSON list is first turned into entries and then takes the same path; anything but a list
// gives an empty result. A code such as "Ni-Hao 2" becomes "nihao".
std::string normalizedCode(std::string_view code) {
    std::string letters;
    for (const char c : base::asciiLowercase(code)) {
        if (c >= 'a' && c <= 'z') letters.push_back(c);
        if (letters.size() == kMaxPhraseCodeLetters) break;
    }
    return letters;
}

}  // namespace

std::vector<CustomPhraseEntry> normalizePhraseEntries(const std::vector<CustomPhraseEntry>& entries) {
    std::vector<CustomPhraseEntry> result;
    for (const CustomPhraseEntry& entry : entries) {
        // The limit counts kept entries, so blank and repeated texts use up no place.
        if (result.size() == kMaxCustomPhrases) break;
        CustomPhraseEntry normalized{std::string(base::trimWhitespace(entry.text)), normalizedCode(entry.code)};
        if (normalized.text.empty()) continue;
        // Compared after trimming; the first entry with a text wins and keeps its code, even an
        // empty one.
        const bool taken = std::any_of(result.begin(), result.end(),
                                       [&](const CustomPhraseEntry& kept) { return kept.text == normalized.text; });
        if (!taken) result.push_back(std::move(normalized));
    }
    return result;
}

std::vector<CustomPhraseEntry> normalizePhraseEntries(const base::Json& list) {
    std::vector<CustomPhraseEntry> entries;
    if (!list.is_array()) return entries;
    for (const base::Json& element : list) entries.push_back(CustomPhraseEntry::fromJson(element));
    return normalizePhraseEntries(entries);
}

}  // namespace orvane::app
