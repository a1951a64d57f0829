// Building the personal lexicon's index.
#include "macos/DizadUzazar/engine/personal/personal_lexicon_index.h"

#include <algorithm>

#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::engine {
namespace {

using base::Json;

// Builds the lookup from typed keys to the user's words and phrases out of two JSON texts. The
// dictionary is read before the phrases, both through the transliterator, and append() files each
// text under its keys in order of arrival, so dictionary words come first under a shared key.
std::string textMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

Json parsed(std::string_view json) { return base::parseOutsideJsonOrDiscarded(json); }

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// Keeps only letters: "Ni3 Hao" becomes "nihao", and a code of digits alone becomes empty, which
// append() ignores.
std::string normalizePersonalKey(std::string_view text) {
    std::string key;
    for (const char c : base::asciiLowercase(text)) {
        if (isLowerLetter(c)) key.push_back(c);
    }
    return key;
}

// The full spelling comes first, which addDictionary relies on, then the initials, then their
// first three: "zhong guo ren min" gives "zhongguorenmin", "zgrm" and "zgr". Text that yields no
// letters gives no keys.
std::vector<std::string> transliteratedKeys(std::string_view text, const HanTransliterator& transliterator) {
    const std::string latin = base::asciiLowercase(transliterator.transliterate(text));
    std::vector<std::string> words;
    std::string word;
    for (const char c : latin) {
        if (isLowerLetter(c)) {
            // Anything outside a to z ends a word, the bytes of an accented letter included.
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    // The last word has no separator after it to close it.
    if (!word.empty()) words.push_back(std::move(word));

    std::string full;
    std::string initials;
    for (const auto& w : words) {
        full += w;
        initials.push_back(w.front());
    }
    std::vector<std::string> keys;
    for (std::string key : {full, initials, initials.substr(0, 3)}) {
        // Short texts repeat themselves: "ni hao" has "nh" both as initials and as their first
        // three, and "a" gives the single key "a".
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    }
    return keys;
}

PersonalLexiconIndex PersonalLexiconIndex::build(std::string_view dictionaryJson, std::string_view phrasesJson,
                                                 const HanTransliterator& transliterator) {
    PersonalLexiconIndex index;
    index.addDictionary(dictionaryJson, transliterator);
    index.addPhrases(phrasesJson, transliterator);
    return index;
}

void PersonalLexiconIndex::addDictionary(std::string_view json, const HanTransliterator& transliterator) {
    const Json terms = parsed(json);
    if (!terms.is_array()) return;
    // One item that is not an object rejects the whole dictionary, while addPhrases skips only the
    // odd item.
    if (!std::all_of(terms.begin(), terms.end(), [](const Json& item) { return item.is_object(); })) return;
    for (const Json& item : terms) {
        const std::string word(base::trimWhitespace(textMember(item, "term")));
        if (word.empty()) continue;
        // A word is found by its full pinyin alone: its initials would flood
        // short inputs with the user's long words.
        const auto keys = transliteratedKeys(word, transliterator);
        if (!keys.empty()) append(word, keys.front());
    }
}

void PersonalLexiconIndex::addPhrases(std::string_view json, const HanTransliterator& transliterator) {
    const Json phrases = parsed(json);
    if (!phrases.is_array()) return;
    for (const Json& item : phrases) {
        std::string text;
        std::string code;
        if (item.is_object()) {
            text = textMember(item, "text");
            code = textMember(item, "code");
        } else if (item.is_string()) {
            // A bare string is a phrase without a code, found by its transliterated keys alone.
            text = item.get<std::string>();
        }
        const std::string trimmed(base::trimWhitespace(text));
        if (trimmed.empty()) continue;
        phraseTexts_.insert(trimmed);
        // The user's code is filed beside the transliterated keys; when it equals one of them,
        // append() keeps a single entry.
        append(trimmed, normalizePersonalKey(code));
        for (const auto& key : transliteratedKeys(trimmed, transliterator)) append(trimmed, key);
    }
}

void PersonalLexiconIndex::append(const std::string& text, const std::string& key) {
    if (key.empty()) return;
    // Creates the list on a key's first use, so the empty key has to be turned away above.
    auto& list = values_[key];
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

const std::vector<std::string>& PersonalLexiconIndex::texts(std::string_view key) const {
    // Static, so the reference returned for an unknown key stays valid after the call.
    static const std::vector<std::string> none;
    const auto found = values_.find(key);
    return found == values_.end() ? none : found->second;
}

}  // namespace orvane::engine
