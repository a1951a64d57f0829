// LocalStore: preferences, session, device identifiers, consent, setup guide,
// voice shortcuts, profile basics and role prompts.
//
// Keys written here (stored as "flutter." + key in com.plaxon.revazodozidir):
//   "settings"                  compact JSON of AppSettings (app/app_settings.h)
//   "auth_session"              compact JSON of AuthSession (app/auth_session.h);
//                               holds both tokens, so never logged
//   "anonymous_device_id"       "anon-device-<hex ms>-<hex random>"
//   "promotion_device_id"       "promo-device-<hex ms>-<hex random>"
//   "privacy_consent_accepted_v2", "macos_voice_setup_guide_completed",
//   "ohos_voice_setup_guide_seen", "ohos_voice_setup_guide_completed"
//                               boolean, only ever true
//   "macos_voice_setup_guide_shown_version"  text, trimmed
//   "macos_voice_shortcut_configs", "macos_voice_shortcut_config"
//                               JSON text as given, trimmed, never empty
//   "macos_voice_shortcut_preset"            "control_option_space"
//   "profile_nickname", "profile_gender", "profile_birthday"
//                               trimmed text; removed instead of written empty
//   "role_prompt.<role id>"     trimmed text; removed instead of written empty
#include "app/services/store/local_store.h"

#include <cstdio>
#include <stdexcept>

#include "base/log_category.h"
#include "base/outside_json.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Loads and saves small pieces of app state through two layers: the preference store and the
// shared memory_ object. Most loads prefer the stored value and fall back to memory, while the
// setup-guide flag and the shortcut texts prefer memory once it is filled. Saves that keep a
// memory copy update it before writing, so the value holds for this process even if the store
// refuses it. All store access goes through five small helpers, which add the key prefix and
// tolerate a null store. Session and consent changes also reconfigure the lexicon contribution.
constexpr base::LogCategory kLog("local_store");

constexpr std::string_view kSettingsKey = "settings";
constexpr std::string_view kAuthSessionKey = "auth_session";
constexpr std::string_view kPrivacyConsentKey = "privacy_consent_accepted_v2";
constexpr std::string_view kSetupGuideCompletedKey = "macos_voice_setup_guide_completed";

// Applied only inside the read, write and remove helpers, so other code passes bare keys:
// "settings" is stored as "flutter.settings". Adding the prefix earlier would double it.
std::string storedKey(std::string_view key) { return "flutter." + std::string(key); }

std::string lowerHex(std::uint64_t value) {
    // A 64-bit value has at most 16 hexadecimal digits, plus the terminating zero. Short values
    // are not padded: 255 gives "ff".
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// Text that does not parse and valid JSON of another kind, such as a list, give the same empty
// result, so callers need only one check.
std::optional<base::Json> parseObject(const std::string& text) {
    base::Json json = base::parseOutsideJsonOrDiscarded(text);
    if (!json.is_object()) return std::nullopt;
    return json;
}


// A refused write never reached even this process's view: worth a line. A
// failed save is not logged here: the store logs it once per domain and
// cause, keeps the value and retries it.
void noteRefusal(std::string_view key, const prefs::WriteResult& result) {
    // Logs the key and the reason but not the value, which for the session would contain tokens.
    if (result.wasRefused()) kLog.warning() << "the preference store refused \"" << key << "\": " << result.reason();
}

}  // namespace

// Memory and clock are required, and a null pointer for either throws before the object exists.
// The preference store may be null: reads then find nothing, writes do nothing, and memory_ is the
// only place values are kept.
LocalStore::LocalStore(Collaborators collaborators)
    : preferences_(collaborators.preferences),
      memory_(collaborators.memory ? *collaborators.memory
                                   : throw std::invalid_argument("LocalStore needs the shared memory")),
      clock_(collaborators.clock ? *collaborators.clock : throw std::invalid_argument("LocalStore needs a clock")),
      calendar_(std::move(collaborators.calendar)),
      lexiconFolder_(std::move(collaborators.lexiconFolder)) {}

// --- The preference store ---------------------------------------------------

std::optional<std::string> LocalStore::readText(std::string_view key) const {
    // A null store looks the same as a missing key, so callers take their usual fallback.
    if (preferences_ == nullptr) return std::nullopt;
    return preferences_->text(kApplicationDomain, storedKey(key));
}

std::optional<bool> LocalStore::readFlag(std::string_view key) const {
    if (preferences_ == nullptr) return std::nullopt;
    return preferences_->boolean(kApplicationDomain, storedKey(key));
}

void LocalStore::writeText(std::string_view key, std::string_view text) const {
    if (preferences_ == nullptr) return;
    noteRefusal(key, preferences_->setValue(kApplicationDomain, storedKey(key), prefs::Value(text)));
}

// There is no counterpart that writes false, so a flag set through here can only go from absent to
// true.
void LocalStore::writeTrue(std::string_view key) const {
    if (preferences_ == nullptr) return;
    noteRefusal(key, preferences_->setValue(kApplicationDomain, storedKey(key), prefs::Value(true)));
}

void LocalStore::remove(std::string_view key) const {
    if (preferences_ == nullptr) return;
    noteRefusal(key, preferences_->removeValue(kApplicationDomain, storedKey(key)));
}

// --- Settings -----------------------------------------------------------------

QCoro::Task<AppSettings> LocalStore::loadSettings() {
    const std::optional<std::string> stored = readText(kSettingsKey);
    // The first load also creates the stored entry, from the settings remembered in this process
    // if there are any, else from the defaults.
    if (!stored) {
        AppSettings settings = memory_.settings.value_or(AppSettings());
        writeText(kSettingsKey, base::compactJsonText(settings.toJson()));
        co_return settings;
    }
    const std::optional<base::Json> json = parseObject(*stored);
    // Unlike a missing entry, unreadable text is not overwritten here; it stays until the next
    // saveSettings. The remembered settings are not consulted either.
    if (!json) {
        kLog.warning("stored settings are not a JSON object; using the defaults and leaving them in place");
        co_return AppSettings();
    }
    try {
        AppSettings settings = AppSettings::fromJson(*json).withBuiltInBaseUrl();
        // Written back only when normalising changed something.
        const std::string normalised = base::compactJsonText(settings.toJson());
        // The comparison is on the exact text, so stored JSON that differs only in spacing is also
        // rewritten once.
        if (normalised != *stored) writeText(kSettingsKey, normalised);
        co_return settings;
    } catch (const base::JsonTypeError& error) {
        // Reached when a field has the wrong type. One such field costs the whole object: the
        // defaults are returned, not a mix of good and default fields.
        kLog.warning() << "stored settings unreadable at \"" << error.key() << "\"; using the defaults";
        co_return AppSettings();
    }
}

QCoro::Task<> LocalStore::saveSettings(AppSettings settings) {
    // The adjusted settings go to memory first and the stored text is made from that copy, so both
    // layers hold the same built-in base URL.
    memory_.settings = settings.withBuiltInBaseUrl();
    writeText(kSettingsKey, base::compactJsonText(memory_.settings->toJson()));
    co_return;
}

// --- Session ------------------------------------------------------------------

QCoro::Task<std::optional<AuthSession>> LocalStore::loadAuthSession() {
    // A copy: QCoro's co_return moves from a non-const lvalue, which would
    // empty the shared cache.
    const std::optional<AuthSession> cached = memory_.authSession;
    const std::optional<std::string> stored = readText(kAuthSessionKey);
    // A missing or unreadable entry falls back to the session remembered in this process, so a
    // refused write does not sign the user out while the app runs.
    if (!stored) co_return cached;
    const std::optional<base::Json> json = parseObject(*stored);
    if (!json) co_return cached;
    try {
        AuthSession session = AuthSession::fromJson(*json, clock_.now());
        // A readable session without an access token counts as signed out, so the result is empty
        // and not the cached session.
        if (!session.hasAccessToken()) co_return std::nullopt;
        // Refreshes the fallback that later loads use if the stored entry goes missing or becomes
        // unreadable.
        memory_.authSession = session;
        co_return session;
    } catch (const base::JsonTypeError& error) {
        // The key name only: the value might be a token.
        kLog.warning() << "stored session unreadable at \"" << error.key() << "\"; using the cached session";
        co_return cached;
    }
}

QCoro::Task<> LocalStore::saveAuthSession(AuthSession session) {
    // Copied, not moved, because the session is still needed for the write and for the lexicon
    // step below.
    memory_.authSession = session;
    writeText(kAuthSessionKey, base::compactJsonText(session.toJson()));
    tryConfigureLexiconContribution(session);
    co_return;
}

QCoro::Task<> LocalStore::clearAuthSession() {
    // The contribution is set up without a session first, before the session's two copies are
    // dropped.
    tryConfigureLexiconContribution(std::nullopt);
    // Both copies must go. With only the stored entry removed, loadAuthSession would fall back to
    // this one and the user would appear signed in again.
    memory_.authSession.reset();
    remove(kAuthSessionKey);
    co_return;
}

// --- Device identifiers -------------------------------------------------------

std::string LocalStore::loadDeviceId(DeviceIdKind kind) {
    const bool anonymous = kind == DeviceIdKind::Anonymous;
    const std::string_view key = anonymous ? "anonymous_device_id" : "promotion_device_id";
    // A reference to the slot of the chosen kind, so the code below serves both identifiers and
    // updates the right one.
    std::optional<std::string>& cache = anonymous ? memory_.anonymousDeviceId : memory_.promotionDeviceId;

    // The stored id wins over the remembered one and replaces it. A blank stored text counts as
    // missing.
    if (const std::optional<std::string> stored = readText(key)) {
        std::string id = base::trimmedCopy(*stored);
        if (!id.empty()) {
            cache = id;
            return id;
        }
    }
    if (cache && !cache->empty()) return *cache;
    // No await between the decision and the cache update: two overlapping
    // first loads end with one id.
    const std::int64_t millis = clock_.now().millisecondsSinceEpoch();
    // With a clock at 1700000000000 ms and a random value of 255, the anonymous id is
    // "anon-device-18bcfe56800-ff". The random part separates ids made in the same millisecond.
    std::string id = std::string(anonymous ? "anon-device-" : "promo-device-") +
                     lowerHex(static_cast<std::uint64_t>(millis)) + "-" + lowerHex(memory_.nextDeviceIdRandom());
    // Remembered before the write, so later calls return the same id even if the store refuses it.
    cache = id;
    writeText(key, id);
    return id;
}

QCoro::Task<std::string> LocalStore::loadAnonymousDeviceId() { co_return loadDeviceId(DeviceIdKind::Anonymous); }

QCoro::Task<std::string> LocalStore::loadPromotionDeviceId() { co_return loadDeviceId(DeviceIdKind::Promotion); }

// --- Consent and setup guide ---------------------------------------------------

bool LocalStore::storedPrivacyConsent() const { return readFlag(kPrivacyConsentKey).value_or(false); }

QCoro::Task<bool> LocalStore::loadPrivacyConsentAccepted() {
    // The stored flag alone decides. The memory copy is overwritten and not consulted, and an
    // absent flag reads as not accepted.
    const bool accepted = storedPrivacyConsent();
    memory_.privacyConsentAccepted = accepted;
    co_return accepted;
}

QCoro::Task<> LocalStore::savePrivacyConsentAccepted() {
    memory_.privacyConsentAccepted = true;
    writeTrue(kPrivacyConsentKey);
    // The user may already be signed in when accepting, so the current session is looked up and
    // the contribution reconfigured with it. This comes after the consent has been recorded in
    // memory and passed to the store.
    const std::optional<AuthSession> session = co_await loadAuthSession();
    tryConfigureLexiconContribution(session);
}

QCoro::Task<bool> LocalStore::loadMacosVoiceSetupGuideCompleted() {
    // Read from the store at most once while memory_ holds a value. An absent flag is remembered
    // as false, so a later change made directly in the store is not noticed; the save below
    // updates the memory copy itself.
    if (!memory_.macosVoiceSetupGuideCompleted) {
        memory_.macosVoiceSetupGuideCompleted = readFlag(kSetupGuideCompletedKey).value_or(false);
    }
    co_return *memory_.macosVoiceSetupGuideCompleted;
}

QCoro::Task<> LocalStore::saveMacosVoiceSetupGuideCompleted() {
    memory_.macosVoiceSetupGuideCompleted = true;
    writeTrue(kSetupGuideCompletedKey);
    co_return;
}

QCoro::Task<> LocalStore::saveMacosVoiceSetupGuideShownVersion(std::string version) {
    // Kept in the store only, without a memory copy. A blank version is written as empty text, not
    // ignored or removed.
    writeText("macos_voice_setup_guide_shown_version", base::trimmedCopy(version));
    co_return;
}

std::optional<std::string> LocalStore::loadShortcutValue(ShortcutValue which) {
    const bool list = which == ShortcutValue::ConfigList;
    std::optional<std::string>& cache = list ? memory_.macosVoiceShortcutConfigsJson : memory_.macosVoiceShortcutConfigJson;
    // Memory wins here, so the store is read only until a usable text is found. Absent and blank
    // results are not remembered, and the next load looks again.
    if (cache) return cache;
    const std::optional<std::string> stored = readText(list ? "macos_voice_shortcut_configs" : "macos_voice_shortcut_config");
    if (!stored) return std::nullopt;
    std::string text = base::trimmedCopy(*stored);
    if (text.empty()) return std::nullopt;
    cache = text;
    return text;
}

void LocalStore::saveShortcutValue(ShortcutValue which, std::string_view json) {
    const std::string text = base::trimmedCopy(json);
    // A blank text is ignored and the earlier configuration stays, unlike the profile fields,
    // where a blank text deletes the entry.
    if (text.empty()) return;
    // Picks the memory slot and the key together. The two must match the pairing in
    // loadShortcutValue, or a save would not be seen by the next load.
    const bool list = which == ShortcutValue::ConfigList;
    (list ? memory_.macosVoiceShortcutConfigsJson : memory_.macosVoiceShortcutConfigJson) = text;
    writeText(list ? "macos_voice_shortcut_configs" : "macos_voice_shortcut_config", text);
}

QCoro::Task<std::optional<std::string>> LocalStore::loadMacosVoiceShortcutConfigsJson() {
    co_return loadShortcutValue(ShortcutValue::ConfigList);
}

QCoro::Task<std::optional<std::string>> LocalStore::loadMacosVoiceShortcutConfigJson() {
    co_return loadShortcutValue(ShortcutValue::SingleConfig);
}

QCoro::Task<> LocalStore::saveMacosVoiceShortcutConfigsJson(std::string json) {
    saveShortcutValue(ShortcutValue::ConfigList, json);
    co_return;
}

QCoro::Task<> LocalStore::saveMacosVoiceShortcutConfigJson(std::string json) {
    saveShortcutValue(ShortcutValue::SingleConfig, json);
    co_return;
}

QCoro::Task<> LocalStore::saveMacosVoiceShortcutPreset() {
    // The preset is a fixed name, so there is nothing to pass in and nothing to remember.
    writeText("macos_voice_shortcut_preset", "control_option_space");
    co_return;
}

QCoro::Task<> LocalStore::saveOhosVoiceSetupGuideSeen() {
    // Store only; the completed flag below also keeps a copy in memory.
    writeTrue("ohos_voice_setup_guide_seen");
    co_return;
}

QCoro::Task<> LocalStore::saveOhosVoiceSetupGuideCompleted() {
    memory_.ohosVoiceSetupGuideCompleted = true;
    writeTrue("ohos_voice_setup_guide_completed");
    co_return;
}

// --- Profile basics -------------------------------------------------------------

std::string_view LocalStore::profileKey(ProfileField field) {
    switch (field) {
    case ProfileField::Nickname: return "profile_nickname";
    case ProfileField::Gender: return "profile_gender";
    case ProfileField::Birthday: return "profile_birthday";
    }
    // Not reached for the three named fields; it gives the function a result for a value outside
    // them.
    return {};
}

std::optional<std::string>& LocalStore::profileCache(ProfileField field) {
    switch (field) {
    case ProfileField::Nickname: return memory_.profileNickname;
    case ProfileField::Gender: return memory_.profileGender;
    // Birthday shares the final return, because a function that returns a reference needs a real
    // slot on each path.
    case ProfileField::Birthday: break;
    }
    return memory_.profileBirthday;
}

std::string LocalStore::loadCachedText(std::string_view key, std::optional<std::string>& cache) {
    const std::optional<std::string> stored = readText(key);
    // The memory copy counts only when the key is absent; a blank stored text is taken as it is
    // and gives an empty result. The trimmed text then replaces the memory copy, so both agree
    // after a load.
    std::string text = base::trimmedCopy(stored ? *stored : cache.value_or(std::string()));
    cache = text;
    return text;
}

std::string LocalStore::loadProfileField(ProfileField field) {
    return loadCachedText(profileKey(field), profileCache(field));
}

void LocalStore::saveProfileField(ProfileField field, std::string_view value) {
    const std::string text = base::trimmedCopy(value);
    // The empty text is remembered too. After the entry is removed, a load finds no stored value
    // and falls back to this slot, where an old text would otherwise reappear.
    profileCache(field) = text;
    if (text.empty()) {
        remove(profileKey(field));
    } else {
        writeText(profileKey(field), text);
    }
}

QCoro::Task<std::string> LocalStore::loadLastHuaweiLoginPhone() {
    // Follows the same rule as the profile fields: stored text first, then memory, and an empty
    // text when neither has one.
    co_return loadCachedText("last_huawei_login_phone", memory_.lastHuaweiLoginPhone);
}

QCoro::Task<std::string> LocalStore::loadProfileNickname() { co_return loadProfileField(ProfileField::Nickname); }
QCoro::Task<std::string> LocalStore::loadProfileGender() { co_return loadProfileField(ProfileField::Gender); }
QCoro::Task<std::string> LocalStore::loadProfileBirthday() { co_return loadProfileField(ProfileField::Birthday); }

QCoro::Task<> LocalStore::saveProfileNickname(std::string text) {
    saveProfileField(ProfileField::Nickname, text);
    co_return;
}

QCoro::Task<> LocalStore::saveProfileGender(std::string text) {
    saveProfileField(ProfileField::Gender, text);
    co_return;
}

QCoro::Task<> LocalStore::saveProfileBirthday(std::string text) {
    saveProfileField(ProfileField::Birthday, text);
    co_return;
}

// --- Role prompt overrides --------------------------------------------------------

std::string LocalStore::rolePromptKey(std::string_view roleId) { return "role_prompt." + std::string(roleId); }

QCoro::Task<std::optional<std::string>> LocalStore::loadRolePromptOverride(std::string roleId) {
    std::optional<std::string> found = readText(rolePromptKey(roleId));
    if (!found) {
        // Memory is asked only when the store has no entry. A blank stored prompt is not replaced
        // from memory; it reads as no override.
        if (const auto cached = memory_.rolePromptOverrides.find(roleId); cached != memory_.rolePromptOverrides.end()) {
            found = cached->second;
        }
    }
    std::string text = base::trimmedCopy(found.value_or(std::string()));
    if (text.empty()) co_return std::nullopt;
    // Only a non-blank prompt is remembered, so each remembered override has text.
    memory_.rolePromptOverrides[roleId] = text;
    co_return text;
}

QCoro::Task<std::map<std::string, std::string>> LocalStore::loadRolePromptOverrides(std::vector<std::string> roleIds) {
    std::map<std::string, std::string> overrides;
    for (const std::string& roleId : roleIds) {
        // Roles without an override are left out of the result, so its size can be smaller than
        // the list of ids. The loads run one after another, and a repeated id still gives one
        // entry.
        if (std::optional<std::string> prompt = co_await loadRolePromptOverride(roleId)) overrides[roleId] = *prompt;
    }
    co_return overrides;
}

QCoro::Task<> LocalStore::saveRolePromptOverride(std::string roleId, std::string prompt) {
    const std::string text = base::trimmedCopy(prompt);
    if (text.empty()) {
        // Saving a blank prompt means going back to no override. The id can be moved because the
        // function returns right after and does not use it again.
        co_await clearRolePromptOverride(std::move(roleId));
        co_return;
    }
    memory_.rolePromptOverrides[roleId] = text;
    writeText(rolePromptKey(roleId), text);
}

QCoro::Task<> LocalStore::clearRolePromptOverride(std::string roleId) {
    // Erased from memory as well as from the store, since loadRolePromptOverride would otherwise
    // find the old prompt in its fallback.
    memory_.rolePromptOverrides.erase(roleId);
    remove(rolePromptKey(roleId));
    co_return;
}

}  // namespace orvane::app
