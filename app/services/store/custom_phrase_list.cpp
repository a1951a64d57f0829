// The list rules of custom phrases, and the built-in dictation profiles.
//
// Stored format of "flutter.custom_phrases" (also read by the input method):
// the compact JSON text of a list of {"text": ..., "code": ...} objects, at
// most 30, texts trimmed and unique, codes of at most 20 letters a-z (possibly
// empty). Older builds stored a list of plain texts; each reads as a phrase
// with an empty code.
#include "app/services/store/custom_phrase_list.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Cleans, filters, encodes and reads lists of custom phrases, and supplies the fixed dictation
// profiles. The functions share no changing state and return new containers, leaving their input
// untouched. Both list normalizers apply the cap, the trimming and the duplicate check in the same
// order. customPhraseCodes works straight from stored text and applies neither the cap nor the a-z
// reduction.
constexpr std::array<std::string_view, 16> kLegacyDefaultPhrases = {
    "好的", "收到", "稍等", "马上到", "马上到！", "谢谢", "不用谢", "可以",
    "没问题", "我看看", "稍后回复", "辛苦了", "请再说一遍", "广告", "出现", "出现了",
};

}  // namespace

std::string normalizePhraseCode(std::string_view code) {
    std::string letters;
    // Lower-casing comes before the filter, so capitals are kept as letters: "Ab-9c" gives "abc".
    // The limit counts kept letters only.
    for (const char c : base::asciiLowercase(code)) {
        if (c >= 'a' && c <= 'z' && letters.size() < kPhraseCodeMaxLetters) letters.push_back(c);
    }
    return letters;
}

std::vector<CustomPhraseEntry> normalizeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& entries) {
    std::vector<CustomPhraseEntry> kept;
    std::set<std::string, std::less<>> seen;
    for (const CustomPhraseEntry& entry : entries) {
        // Counts kept entries, not entries read, so blanks and repeats take no place: with 5
        // blanks among 35 distinct entries, the other 30 are all kept.
        if (kept.size() == kCustomPhraseCap) break;
        const std::string_view text = base::trimWhitespace(entry.text);
        // The emptiness test comes first, so a blank text never enters the set. The first entry
        // wins even when its code is empty and a later one has a code.
        if (text.empty() || !seen.emplace(text).second) continue;
        kept.push_back({std::string(text), normalizePhraseCode(entry.code)});
    }
    return kept;
}

std::vector<std::string> normalizeCustomPhrases(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    std::set<std::string, std::less<>> seen;
    for (const std::string& item : texts) {
        if (kept.size() == kCustomPhraseCap) break;
        const std::string_view text = base::trimWhitespace(item);
        // Texts are compared exactly after trimming, so "OK" and "ok" both stay.
        if (text.empty() || !seen.emplace(text).second) continue;
        kept.emplace_back(text);
    }
    return kept;
}

std::vector<CustomPhraseEntry> removeLegacyDefaultPhraseEntries(const std::vector<CustomPhraseEntry>& entries) {
    std::vector<CustomPhraseEntry> kept;
    // Trimming serves the comparison only; entries that stay are copied unchanged, with their
    // order, spaces and codes.
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), [](const CustomPhraseEntry& entry) {
        const std::string_view text = base::trimWhitespace(entry.text);
        // The match is exact, which is why "马上到" and "马上到！" are both in the table. A phrase that
        // merely contains a default one is kept.
        return std::find(kLegacyDefaultPhrases.begin(), kLegacyDefaultPhrases.end(), text) ==
               kLegacyDefaultPhrases.end();
    });
    return kept;
}

std::map<std::string, std::string> customPhraseCodes(const std::optional<std::string>& text) {
    std::map<std::string, std::string> codes;
    if (!text || base::trimWhitespace(*text).empty()) return codes;
    const base::Json json = base::parseOutsideJsonOrDiscarded(*text);
    // Text that does not parse also leaves here, because a discarded value is not an array.
    if (!json.is_array()) return codes;
    for (const base::Json& element : json) {
        // Skips the plain texts of the older format, which carry no code.
        if (!element.is_object()) continue;
        const std::string phrase(base::trimWhitespace(base::textFormAt(element, "text")));
        const std::string code(base::trimWhitespace(base::textFormAt(element, "code")));
        // Assignment replaces an earlier code: "好的" with "hd" and then "h" gives "h". A later
        // element with an empty code leaves the earlier one standing.
        if (!phrase.empty() && !code.empty()) codes[phrase] = code;
    }
    return codes;
}

std::string encodeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& entries) {
    // Starting from an array makes an empty list encode as "[]" and not as null.
    base::Json json = base::Json::array();
    for (const CustomPhraseEntry& entry : entries) json.push_back(entry.toJson());
    return base::compactJsonText(json);
}

std::vector<DictationProfile> builtInDictationProfiles() {
    return {
        {"general", "General", "Natural", "Clear, compact, and faithful to the speaker."},
        {"email", "Email", "Professional", "Use complete sentences, polite wording, and concise paragraphs."},
        {"chat", "Chat", "Casual", "Keep it short, direct, and conversational."},
        {"notes", "Notes", "Structured", "Prefer bullets, headings, and short action items when useful."},
    };
}

}  // namespace orvane::app
