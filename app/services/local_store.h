// LocalStore: the application library's one gateway to local persistent state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
#include "app/services/lexicon_contribution_configurator.h"
#include "app/services/local_store_memory.h"
#include "app/services/monthly_usage_snapshot.h"
#include "base/clock.h"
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
// profiles (local_store_vocabulary.cpp).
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
class LocalStore {
public:
    struct Collaborators {
        // Null when the preference store cannot be obtained: reads give none,
        // writes are skipped, and the memory caches carry the run.
        prefs::PreferenceStore* preferences = nullptr;
        LocalStoreMemory* memory = nullptr;  // required
        const base::Clock* clock = nullptr;  // required
        base::LocalCalendar calendar = base::LocalCalendar::system();
        // Null when there is no public-lexicon service to tell.
        LexiconContributionConfigurator* lexiconContribution = nullptr;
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

    QCoro::Task<> configureLexiconContribution(std::optional<AuthSession> session);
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
    LexiconContributionConfigurator* lexiconContribution_;
    // History key -> the last monthly snapshot this instance computed.
    std::map<std::string, MonthlyUsageSnapshot> monthlyUsageByKey_;
};

}  // namespace orvane::app
