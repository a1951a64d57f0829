// The personal lexicon's index: typed letters to the user's words and phrases.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/text/han_transliterator.h"

namespace orvane::engine {

// Format of the two stored texts it is built from (both JSON, written by the
// main application):
//
//   dictionary ("flutter.dictionary"): [{"term": "北京大学", "hint": "..."}, ...]
//     Only "term" is read (trimmed; empty terms skipped). If the text does not
//     parse, or is not an array whose elements are all objects, no word is
//     taken from it at all.
//   custom phrases ("flutter.custom_phrases"): [{"text": "...", "code": "..."}
//     or "plain phrase", ...]
//     A missing or non-string "text"/"code" counts as empty; an element of any
//     other kind is skipped alone. If the text does not parse or is not an
//     array, no phrase is taken.
//
// Keys are made of the letters a-z only. A dictionary word is indexed under
// its full pinyin; a custom phrase under its normalised code, its full pinyin,
// the initials of its syllables and the first three initials. Each key lists
// its texts in the order first added (words before phrases, stored order),
// without duplicates.
class PersonalLexiconIndex {
public:
    static PersonalLexiconIndex build(std::string_view dictionaryJson, std::string_view phrasesJson,
                                      const HanTransliterator& transliterator);

    // Texts stored under exactly `key`; empty for an unknown key.
    const std::vector<std::string>& texts(std::string_view key) const;
    bool isCustomPhrase(std::string_view text) const { return phraseTexts_.contains(text); }
    std::size_t keyCount() const { return values_.size(); }

private:
    void append(const std::string& text, const std::string& key);
    void addDictionary(std::string_view json, const HanTransliterator& transliterator);
    void addPhrases(std::string_view json, const HanTransliterator& transliterator);

    std::map<std::string, std::vector<std::string>, std::less<>> values_;
    std::set<std::string, std::less<>> phraseTexts_;
};

// `text` lower-cased, keeping only the letters a-z ("Dz 1" -> "dz").
std::string normalizePersonalKey(std::string_view text);

// The distinct non-empty keys of `text` among its full pinyin, its initials
// and its first three initials, in that order (北京大学: beijingdaxue, bjdx, bjd).
std::vector<std::string> transliteratedKeys(std::string_view text, const HanTransliterator& transliterator);

}  // namespace orvane::engine
