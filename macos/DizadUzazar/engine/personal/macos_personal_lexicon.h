// The user's dictionary words and custom phrases, read from the main
// application's preference domain.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/decode/personal_lexicon_source.h"
#include "macos/DizadUzazar/engine/personal/personal_lexicon_index.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_watching.h"

namespace orvane::engine {

// The main application (another process) writes the two values; this class
// rebuilds its index only when one of them changed. Decoding asks it once per
// lookup and once per offered text, so the check for changes must stay cheap:
// it asks the preference store to look at the domain (one stat() of the domain
// file while nothing changed) and the store's change callback marks the index
// stale. Only then are the values read, compared with the texts the index was
// built from, and on a difference parsed again.
//
// Thread rules: any thread. stateLock_ guards the index and the texts it was
// built from; reading and parsing run outside it, and of two refreshes racing
// on one change the later store wins (both built the same index).
class MacOSPersonalLexicon final : public PersonalLexiconSource {
public:
    static constexpr const char* applicationDomain = "com.plaxon.revazodozidir";
    static constexpr const char* dictionaryKey = "flutter.dictionary";
    static constexpr const char* customPhrasesKey = "flutter.custom_phrases";

    // "ORVANE_PINYIN_PREFERENCES_DOMAIN" when set (even empty), else applicationDomain.
    static std::string preferencesDomainFrom(const Environment& environment);

    // `store` and `watching` are usually one FilePreferenceStore; all three
    // collaborators must outlive this object.
    MacOSPersonalLexicon(prefs::PreferenceStore& store, prefs::PreferenceWatching& watching, std::string domain,
                         const HanTransliterator& transliterator);
    MacOSPersonalLexicon(const MacOSPersonalLexicon&) = delete;
    MacOSPersonalLexicon& operator=(const MacOSPersonalLexicon&) = delete;

    // Rebuilds the index when the stored values changed since it was built.
    void refreshIfNeeded();

    // At most `limit` texts stored under exactly `key` (not normalised). An
    // empty key or a limit below 1 answers nothing without looking at the store.
    std::vector<std::string> candidates(std::string_view key, int limit) override;

    // Whether `text` is one of the custom phrases (after a refresh).
    bool isCustomPhrase(std::string_view text) override;

    // How many times the stored values were parsed into an index.
    std::uint64_t indexBuilds() const { return indexBuilds_.load(); }

private:
    struct Signature {
        std::string dictionary;
        std::string phrases;
        friend bool operator==(const Signature&, const Signature&) = default;
    };

    Signature readSignature();

    prefs::PreferenceStore& store_;
    prefs::PreferenceWatching& watching_;
    const std::string domain_;
    const HanTransliterator& transliterator_;

    std::atomic<bool> stale_{true};  // set by the store's change callback
    std::atomic<std::uint64_t> indexBuilds_{0};
    std::mutex stateLock_;
    std::optional<Signature> cachedSignature_;  // none until the first build
    PersonalLexiconIndex cachedIndex_;
    // Last: destroyed first, so no callback runs into a half-destroyed object.
    prefs::Subscription subscription_;
};

}  // namespace orvane::engine
