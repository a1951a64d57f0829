// Refreshing and asking the personal lexicon.
#include "macos/DizadUzazar/engine/personal/macos_personal_lexicon.h"

#include <algorithm>

namespace orvane::engine {

// Answers lookups from an index built out of two preference values, refreshing before each answer.
// The change callback only sets a flag; the next refresh takes the flag, reads both values and
// rebuilds if they differ from those last indexed.
std::string MacOSPersonalLexicon::preferencesDomainFrom(const Environment& environment) {
    return environment.value("ORVANE_PINYIN_PREFERENCES_DOMAIN").value_or(applicationDomain);
}

MacOSPersonalLexicon::MacOSPersonalLexicon(prefs::PreferenceStore& store, prefs::PreferenceWatching& watching,
                                           std::string domain, const HanTransliterator& transliterator)
    : store_(store), watching_(watching), domain_(std::move(domain)), transliterator_(transliterator) {
    // Subscribed in the body, once every other member is ready, since the callback writes stale_.
    subscription_ = watching_.observe(domain_, [this](const prefs::DomainChange& change) {
        const bool ours = std::any_of(change.keys.begin(), change.keys.end(), [](const std::string& key) {
            return key == dictionaryKey || key == customPhrasesKey;
        });
        if (ours) stale_ = true;
    });
}

MacOSPersonalLexicon::Signature MacOSPersonalLexicon::readSignature() {
    // A missing value reads as empty text, so removing a value and storing an empty one compare
    // equal.
    return Signature{store_.text(domain_, dictionaryKey).value_or(""),
                     store_.text(domain_, customPhrasesKey).value_or("")};
}

void MacOSPersonalLexicon::refreshIfNeeded() {
    // Comes before the flag is read, so that a change reported during this check is picked up by
    // this same refresh.
    watching_.checkForChanges(domain_);
    // Cleared before reading, so a change that lands while we read marks it again.
    if (!stale_.exchange(false)) return;

    Signature signature = readSignature();
    {
        std::lock_guard guard(stateLock_);
        // The first refresh always gets past this, even with two empty values, because an empty
        // optional equals no signature.
        if (cachedSignature_ == signature) return;
    }
    PersonalLexiconIndex index = PersonalLexiconIndex::build(signature.dictionary, signature.phrases, transliterator_);
    ++indexBuilds_;
    std::lock_guard guard(stateLock_);
    // Replaced together under one lock, so the signature always describes the index beside it.
    cachedSignature_ = std::move(signature);
    cachedIndex_ = std::move(index);
}

std::vector<std::string> MacOSPersonalLexicon::candidates(std::string_view key, int limit) {
    if (key.empty() || limit < 1) return {};
    refreshIfNeeded();
    std::lock_guard guard(stateLock_);
    // A reference into the index, which another thread's refresh may replace: the copy must be
    // made before the lock is released.
    const auto& texts = cachedIndex_.texts(key);
    const auto count = std::min(texts.size(), static_cast<std::size_t>(limit));
    return std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count));
}

bool MacOSPersonalLexicon::isCustomPhrase(std::string_view text) {
    refreshIfNeeded();
    std::lock_guard guard(stateLock_);
    return cachedIndex_.isCustomPhrase(text);
}

}  // namespace orvane::engine
