// LocalStore: custom phrases, the user dictionary and dictation profiles.
//
// Keys (stored as "flutter." + key):
//   "custom_phrases"      phrase list, format note in custom_phrase_list.cpp
//   "custom_phrases.legacy_defaults_removed_v1"             true once cleaned
//   "custom_phrases.sync_signature.<user id>"               text
//   "custom_phrases.account_legacy_defaults_removed_v1.<user id>"  true
//   "dictionary"          compact JSON list of {"term", "hint"} objects
//                         (app/dictionary_term.h), at most 80; read by the
//                         input method
//   "profiles"            JSON list of DictationProfile objects; nothing in
//                         the system writes it
#include "app/services/store/local_store.h"

#include "app/pinyin_candidate_table.h"
#include "app/services/store/automatic_phrase_coder.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Loads and saves the phrase list, the dictionary, per-account sync marks and the profiles as
// preference texts, and derives automatic phrase codes. Loads prefer the stored text. For phrases
// and the dictionary, memory_ keeps the last good list and stands in when that text is absent or
// unreadable, while profiles fall back to the built-in set. Saves of those two lists update
// memory_ and the store together. The cleanup of legacy default phrases is guarded by a stored
// flag, which phrase saves set as well.
constexpr std::string_view kCustomPhrasesKey = "custom_phrases";
constexpr std::string_view kLegacyDefaultsRemovedKey = "custom_phrases.legacy_defaults_removed_v1";
constexpr std::string_view kDictionaryKey = "dictionary";

std::string syncSignatureKey(std::int64_t userId) {
    return "custom_phrases.sync_signature." + std::to_string(userId);
}

std::string accountCleanupKey(std::int64_t userId) {
    return "custom_phrases.account_legacy_defaults_removed_v1." + std::to_string(userId);
}

// None means the text is unusable as a whole: not a list, or holding an element that is not an
// object or has a wrongly typed field. Blank terms are merely dropped, so a list of nothing but
// blank terms gives an empty list, not none, and loadDictionary then replaces its cached list with
// it.
std::optional<std::vector<DictionaryTerm>> decodeDictionary(const std::string& text) {
    const base::Json json = base::parseOutsideJsonOrDiscarded(text);
    if (!json.is_array()) return std::nullopt;
    std::vector<DictionaryTerm> terms;
    try {
        for (const base::Json& element : json) {
            if (!element.is_object()) return std::nullopt;
            DictionaryTerm term = DictionaryTerm::fromJson(element);
            if (!base::trimWhitespace(term.term).empty()) terms.push_back(std::move(term));
        }
    } catch (const base::JsonTypeError&) {
        return std::nullopt;
    }
    return terms;
}

std::string encodeDictionary(const std::vector<DictionaryTerm>& terms) {
    base::Json json = base::Json::array();
    for (const DictionaryTerm& term : terms) json.push_back(term.toJson());
    return base::compactJsonText(json);
}

std::vector<std::string> textsOf(const std::vector<CustomPhraseEntry>& entries) {
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const CustomPhraseEntry& entry : entries) texts.push_back(entry.text);
    return texts;
}

}  // namespace

// The fallback of loadCustomPhraseEntries. The cache keeps texts only, so every code comes back
// empty, and an unset cache gives an empty list.
std::vector<CustomPhraseEntry> LocalStore::cachedPhraseEntries() const {
    std::vector<CustomPhraseEntry> entries;
    if (!memory_.customPhrases) return entries;
    for (const std::string& text : *memory_.customPhrases) entries.push_back({text, std::string()});
    return entries;
}

QCoro::Task<std::vector<CustomPhraseEntry>> LocalStore::loadCustomPhraseEntries() {
    const std::optional<std::string> stored = readText(kCustomPhrasesKey);
    if (!stored) {
        // A new installation has no legacy defaults to clean up later.
        writeTrue(kLegacyDefaultsRemovedKey);
        co_return cachedPhraseEntries();
    }
    const base::Json json = base::parseOutsideJsonOrDiscarded(*stored);
    // The unreadable text stays in the store and the cleanup flag stays untouched, so a readable
    // list found later is still cleaned.
    if (!json.is_array()) co_return cachedPhraseEntries();

    std::vector<CustomPhraseEntry> read;
    read.reserve(json.size());
    for (const base::Json& element : json) read.push_back(CustomPhraseEntry::fromJson(element));
    std::vector<CustomPhraseEntry> entries = normalizeCustomPhraseEntries(read);

    if (readFlag(kLegacyDefaultsRemovedKey) != true) {
        entries = removeLegacyDefaultPhraseEntries(entries);
        // The cleaned list is written before the flag: if the process stops between the two, the
        // next load repeats the cleanup instead of skipping it.
        writeText(kCustomPhrasesKey, encodeCustomPhraseEntries(entries));
        writeTrue(kLegacyDefaultsRemovedKey);
    }
    memory_.customPhrases = textsOf(entries);
    co_return entries;
}

QCoro::Task<> LocalStore::saveCustomPhraseEntries(std::vector<CustomPhraseEntry> entries) {
    const std::vector<CustomPhraseEntry> normalized = normalizeCustomPhraseEntries(entries);
    memory_.customPhrases = textsOf(normalized);
    writeText(kCustomPhrasesKey, encodeCustomPhraseEntries(normalized));
    // Without the flag, the next load would strip a phrase just saved that equals a legacy
    // default.
    writeTrue(kLegacyDefaultsRemovedKey);
    co_return;
}

// The caller gives texts only, so each code is recovered from the stored list by exact text. With
// "hello" stored under the code "hi", saving "hello" and "bye" keeps "hi" for the first and gives
// the second an empty code.
QCoro::Task<> LocalStore::saveCustomPhrases(std::vector<std::string> texts) {
    const std::vector<std::string> normalized = normalizeCustomPhrases(texts);
    memory_.customPhrases = normalized;
    // Must be read before the write below replaces the list the codes come from.
    const std::map<std::string, std::string> codes = customPhraseCodes(readText(kCustomPhrasesKey));
    std::vector<CustomPhraseEntry> entries;
    entries.reserve(normalized.size());
    for (const std::string& text : normalized) {
        const auto code = codes.find(text);
        entries.push_back({text, code == codes.end() ? std::string() : code->second});
    }
    writeText(kCustomPhrasesKey, encodeCustomPhraseEntries(entries));
    writeTrue(kLegacyDefaultsRemovedKey);
    co_return;
}

// A user without a saved signature gets an empty text, the same as one saved empty.
QCoro::Task<std::string> LocalStore::loadCustomPhraseSyncSignature(std::int64_t userId) {
    co_return readText(syncSignatureKey(userId)).value_or(std::string());
}

QCoro::Task<> LocalStore::saveCustomPhraseSyncSignature(std::int64_t userId, std::string signature) {
    writeText(syncSignatureKey(userId), signature);
    co_return;
}

// An absent flag counts as not completed. It is kept per user id, apart from the shared flag
// loadCustomPhraseEntries checks.
QCoro::Task<bool> LocalStore::loadLegacyDefaultAccountPhraseCleanupCompleted(std::int64_t userId) {
    co_return readFlag(accountCleanupKey(userId)).value_or(false);
}

QCoro::Task<> LocalStore::saveLegacyDefaultAccountPhraseCleanupCompleted(std::int64_t userId) {
    writeTrue(accountCleanupKey(userId));
    co_return;
}

QCoro::Task<std::vector<DictionaryTerm>> LocalStore::loadDictionary() {
    const std::optional<std::string> stored = readText(kDictionaryKey);
    if (!stored) co_return memory_.dictionary.value_or(std::vector<DictionaryTerm>{});
    std::optional<std::vector<DictionaryTerm>> terms = decodeDictionary(*stored);
    // An undecodable list yields the cached one and is left in the store as it is.
    if (!terms) co_return memory_.dictionary.value_or(std::vector<DictionaryTerm>{});
    memory_.dictionary = *terms;
    co_return std::move(*terms);
}

// Terms are stored as the caller gives them (trimming and de-duplication are
// the editor's), but never more than 80: the input method reads this list too.
QCoro::Task<> LocalStore::saveDictionary(std::vector<DictionaryTerm> terms) {
    // Cut before the cache and the store are written, so both hold the same list. Of 83 terms the
    // first 80 stay.
    if (terms.size() > kDictionaryCap) terms.resize(kDictionaryCap);
    memory_.dictionary = terms;
    writeText(kDictionaryKey, encodeDictionary(terms));
    co_return;
}

// All or nothing: one element that is not an object or has a wrongly typed field discards the
// profiles read so far and gives the built-in set.
QCoro::Task<std::vector<DictationProfile>> LocalStore::loadProfiles() {
    const std::optional<std::string> stored = readText("profiles");
    if (!stored) co_return builtInDictationProfiles();
    const base::Json json = base::parseOutsideJsonOrDiscarded(*stored);
    // An empty list also means the built-in set, whereas an empty stored dictionary stays empty.
    if (!json.is_array() || json.empty()) co_return builtInDictationProfiles();
    std::vector<DictationProfile> profiles;
    try {
        for (const base::Json& element : json) {
            if (!element.is_object()) co_return builtInDictationProfiles();
            profiles.push_back(DictationProfile::fromJson(element, clock_.now()));
        }
    } catch (const base::JsonTypeError&) {
        co_return builtInDictationProfiles();
    }
    co_return profiles;
}

std::string LocalStore::automaticPhraseShortcutCode(std::string_view text) {
    // Built once, on first use, from constant data and never changed after:
    // every caller on every thread may share it.
    static const AutomaticPhraseCoder coder(pinyinCandidateTable());
    return coder.code(text);
}

}  // namespace orvane::app
