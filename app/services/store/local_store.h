// The store folder owns local persistent state: the preferences, the history,
// the vocabulary and lexicon files and the list rules of what is stored.
//
// LocalStore: the application library's one gateway to local persistent state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/app_settings.h"
#include "app/auth_session.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictation_profile.h"
#include "app/dictionary_term.h"
#include "app/services/store/local_store_memory.h"
#include "app/services/usage/monthly_usage_snapshot.h"
#include "base/clock.h"
#include "base/json_reader.h"
#include "base/shared_lexicon_folder.h"
#include "base/qt/local_calendar.h"
#include "platform/prefs/preference_store.h"

namespace orvane::app {

// The application's preference domain; every logical key K is stored as
// "flutter." + K (the host's cloud clipboard reads "flutter.settings",
// "flutter.auth_session" and "flutter.anonymous_device_id", the input method
// "flutter.dictionary" and "flutter.custom_phrases"). The domain file is
// owner-only because "flutter.auth_session" holds the tokens; nothing here
// logs a stored value.
inline constexpr std::string_view kApplicationDomain = "com.plaxon.revazodozidir";

// Settings, session, device ids, consent, setup guide, voice shortcuts,
// profile basics, role prompts (local_store.cpp); dictation history and the
// monthly usage ledger (local_store_history.cpp); phrases, dictionary and
// profiles (local_store_vocabulary.cpp); the files of the folder shared with
// the input method (local_store_lexicon.cpp).
//
// Loads never fail: unreadable stored text gives a default, the cached value
// or an empty list and is left in place. Writes return at once: the store
// answers from memory and saves in the background; a refused write is logged
// here, a failed save by the store (once per cause), which keeps the value in
// this process's view and retries it. The phone builds' native store plays no
// part on macOS, so its steps are left out.
//
// The two instances of a process (controller and public-lexicon service)
// share one LocalStoreMemory; only the monthly snapshots are per instance.
//
// Thread use: the main thread (the library's event loop) only. A LocalStore
// must outlive the operations it started.
// A lexicon file that could not be written, or no shared folder to write it in.
class LexiconFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LocalStore {
public:
    struct Collaborators {
        // Null when the preference store cannot be obtained: reads give none,
        // writes are skipped, and the memory caches carry the run.
        prefs::PreferenceStore* preferences = nullptr;
        LocalStoreMemory* memory = nullptr;  // required
        const base::Clock* clock = nullptr;  // required
        base::LocalCalendar calendar = base::LocalCalendar::system();
        // The folder shared with the input method; none when neither
        // ORVANE_PUBLIC_LEXICON_DIR nor a non-empty HOME names one.
        std::optional<std::filesystem::path> lexiconFolder = base::sharedLexiconFolderOfProcess();
    };

    explicit LocalStore(Collaborators collaborators);

    // Settings.
    QCoro::Task<AppSettings> loadSettings();
    QCoro::Task<> saveSettings(AppSettings settings);

    // Session: none means signed out.
    QCoro::Task<std::optional<AuthSession>> loadAuthSession();
    QCoro::Task<> saveAuthSession(AuthSession session);
    QCoro::Task<> clearAuthSession();

    // Device identifiers, created on first load and never empty.
    QCoro::Task<std::string> loadAnonymousDeviceId();
    QCoro::Task<std::string> loadPromotionDeviceId();

    QCoro::Task<bool> loadPrivacyConsentAccepted();
    QCoro::Task<> savePrivacyConsentAccepted();

    // Setup guide and voice shortcuts.
    QCoro::Task<bool> loadMacosVoiceSetupGuideCompleted();
    QCoro::Task<> saveMacosVoiceSetupGuideCompleted();
    QCoro::Task<> saveMacosVoiceSetupGuideShownVersion(std::string version);
    QCoro::Task<std::optional<std::string>> loadMacosVoiceShortcutConfigsJson();
    QCoro::Task<std::optional<std::string>> loadMacosVoiceShortcutConfigJson();
    QCoro::Task<> saveMacosVoiceShortcutConfigsJson(std::string json);
    QCoro::Task<> saveMacosVoiceShortcutConfigJson(std::string json);
    QCoro::Task<> saveMacosVoiceShortcutPreset();
    QCoro::Task<> saveOhosVoiceSetupGuideSeen();
    QCoro::Task<> saveOhosVoiceSetupGuideCompleted();

    // Profile basics: trimmed text, empty when unset.
    QCoro::Task<std::string> loadProfileNickname();
    // The phone number of the last Huawei account sign-in: the stored value,
    // else what this process read last, trimmed (empty when there is none).
    // Nothing in the library stores it, so on macOS it is empty.
    QCoro::Task<std::string> loadLastHuaweiLoginPhone();
    QCoro::Task<std::string> loadProfileGender();
    QCoro::Task<std::string> loadProfileBirthday();
    QCoro::Task<> saveProfileNickname(std::string text);
    QCoro::Task<> saveProfileGender(std::string text);
    QCoro::Task<> saveProfileBirthday(std::string text);

    // Role prompt overrides, keyed by role id ("roleWarmReply").
    static std::string rolePromptKey(std::string_view roleId);
    QCoro::Task<std::optional<std::string>> loadRolePromptOverride(std::string roleId);
    QCoro::Task<std::map<std::string, std::string>> loadRolePromptOverrides(std::vector<std::string> roleIds);
    QCoro::Task<> saveRolePromptOverride(std::string roleId, std::string prompt);
    QCoro::Task<> clearRolePromptOverride(std::string roleId);

    // Dictation history of the identity the stored session names, newest
    // first, at most 80; each load and save also feeds the usage ledger.
    QCoro::Task<std::vector<DictationHistory>> loadHistory();
    QCoro::Task<> saveHistory(std::vector<DictationHistory> records);

    // The current month's figures of `session`'s identity as of the last
    // history load or save of this instance; a not-loaded placeholder before.
    MonthlyUsageSnapshot monthlyUsageFor(const std::optional<AuthSession>& session) const;

    // Custom phrases, dictionary and profiles.
    QCoro::Task<std::vector<CustomPhraseEntry>> loadCustomPhraseEntries();
    QCoro::Task<> saveCustomPhraseEntries(std::vector<CustomPhraseEntry> entries);
    // Texts only: a text already stored keeps its code, a new one gets none.
    QCoro::Task<> saveCustomPhrases(std::vector<std::string> texts);
    QCoro::Task<std::string> loadCustomPhraseSyncSignature(std::int64_t userId);
    QCoro::Task<> saveCustomPhraseSyncSignature(std::int64_t userId, std::string signature);
    QCoro::Task<bool> loadLegacyDefaultAccountPhraseCleanupCompleted(std::int64_t userId);
    QCoro::Task<> saveLegacyDefaultAccountPhraseCleanupCompleted(std::int64_t userId);
    QCoro::Task<std::vector<DictionaryTerm>> loadDictionary();
    QCoro::Task<> saveDictionary(std::vector<DictionaryTerm> terms);
    QCoro::Task<std::vector<DictationProfile>> loadProfiles();

    // The folder shared with the input method (none: no HOME, see Collaborators).
    const std::optional<std::filesystem::path>& desktopLexiconDirectory() const { return lexiconFolder_; }
    // "lexicon." + key + ".json" in the shared folder, written under its
    // ".tmp" name, flushed and renamed into place; the folder is created
    // first. Throws LexiconFileError.
    void writeLexiconValue(std::string_view key, std::string_view text) const;
    // That file's whole text; none when it (or the folder) is missing or unreadable.
    std::optional<std::string> readLexiconValue(std::string_view key) const;
    // The signed-in user's id; signed out 2^48 plus the first 12 hex digits of
    // the SHA-256 of the anonymous device id.
    std::int64_t lexiconContributorId(const std::optional<AuthSession>& session);
    // Writes "config": {"user_id", "enabled" (the stored consent), "configured_ms"},
    // so the input method files its outbox under the current identity.
    // Throws LexiconFileError.
    void configureLexiconContribution(const std::optional<AuthSession>& session);
    // Writes "public_lexicon.tsv": "# version=<version>", then one
    // "term TAB reading TAB weight" line per term, every line ending in LF.
    // `terms` must have passed the payload checks. Throws LexiconFileError.
    void installPublicLexicon(std::string_view version, const base::Json& terms) const;
    // True when the installed file's first line, as strict UTF-8, is "# version=" + version.
    bool hasInstalledPublicLexicon(std::string_view version) const;

    // The letter code a phrase gets when the user gives none, from the
    // built-in pinyin candidate table ("好的" gives "hd"); at most 20 letters.
    static std::string automaticPhraseShortcutCode(std::string_view text);

private:
    enum class ProfileField { Nickname, Gender, Birthday };
    enum class ShortcutValue { ConfigList, SingleConfig };
    enum class DeviceIdKind { Anonymous, Promotion };

    // The preference store under "flutter." + key; no-ops without a store.
    std::optional<std::string> readText(std::string_view key) const;
    std::optional<bool> readFlag(std::string_view key) const;
    void writeText(std::string_view key, std::string_view text) const;
    void writeTrue(std::string_view key) const;
    void remove(std::string_view key) const;

    // Sign-in, sign-out and consent tell the input method; a folder that
    // cannot be written must not fail them, so the error is logged instead.
    void tryConfigureLexiconContribution(const std::optional<AuthSession>& session);
    bool storedPrivacyConsent() const;
    void writeSharedFile(const std::string& name, std::string_view text) const;
    std::string loadDeviceId(DeviceIdKind kind);
    static std::string_view profileKey(ProfileField field);
    std::optional<std::string>& profileCache(ProfileField field);
    std::string loadProfileField(ProfileField field);
    // The stored text under `key`, else `cache`; trimmed, and kept in `cache`.
    std::string loadCachedText(std::string_view key, std::optional<std::string>& cache);
    void saveProfileField(ProfileField field, std::string_view text);
    std::optional<std::string> loadShortcutValue(ShortcutValue which);
    void saveShortcutValue(ShortcutValue which, std::string_view json);

    void migrateLegacyHistory(const std::string& key) const;
    QCoro::Task<> syncMonthlyUsage(std::string historyKey, std::vector<DictationHistory> records);
    QCoro::Task<> runMonthlyUsageUpdate(std::string historyKey, std::vector<DictationHistory> records);
    std::vector<CustomPhraseEntry> cachedPhraseEntries() const;

    prefs::PreferenceStore* preferences_;
    LocalStoreMemory& memory_;
    const base::Clock& clock_;
    base::LocalCalendar calendar_;
    std::optional<std::filesystem::path> lexiconFolder_;
    // History key -> the last monthly snapshot this instance computed.
    std::map<std::string, MonthlyUsageSnapshot> monthlyUsageByKey_;
};

}  // namespace orvane::app
