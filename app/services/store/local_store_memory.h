// The memory caches every LocalStore of the process shares.
#pragma once

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "app/auth_session.h"
#include "app/dictation_history.h"
#include "app/dictionary_term.h"
#include "base/qt/serial_task_queue.h"

namespace orvane::app {

// The controller's LocalStore and the public-lexicon service's LocalStore
// must see one another's values without re-reading the preference store, and
// their monthly-usage updates must run strictly one after another. Rather than
// a hidden static, the process creates one LocalStoreMemory beside the first
// store and hands the same object to every LocalStore it builds; it must
// outlive them all, and every update they queued.
//
// A value of none means "never set in this process"; caches are never cleared
// except where a LocalStore operation says so.
//
// Thread use: the main thread (the library's event loop) only.
struct LocalStoreMemory {
    std::optional<AppSettings> settings;
    std::optional<AuthSession> authSession;
    std::optional<std::string> anonymousDeviceId;
    std::optional<std::string> promotionDeviceId;
    std::optional<bool> privacyConsentAccepted;
    std::optional<bool> macosVoiceSetupGuideCompleted;
    std::optional<bool> ohosVoiceSetupGuideCompleted;
    std::optional<std::string> macosVoiceShortcutConfigsJson;
    std::optional<std::string> macosVoiceShortcutConfigJson;
    std::optional<std::string> profileNickname;
    std::optional<std::string> profileGender;
    std::optional<std::string> profileBirthday;
    std::optional<std::string> lastHuaweiLoginPhone;
    std::map<std::string, std::string> rolePromptOverrides;  // role id -> prompt

    // History key -> the list last loaded or saved under it.
    std::map<std::string, std::vector<DictationHistory>> historyByKey;
    std::optional<std::vector<DictionaryTerm>> dictionary;
    // The texts (not the codes) of the phrase list last loaded or saved.
    std::optional<std::vector<std::string>> customPhrases;

    // Every monthly-usage update of every LocalStore runs here, in call order.
    base::SerialTaskQueue monthlyUsageQueue;

    // The next device-id random number, 0 to 2147483646. The generator is
    // seeded by the runtime at first use and shared by both device ids.
    std::uint32_t nextDeviceIdRandom();

private:
    std::optional<std::mt19937> random_;
};

}  // namespace orvane::app
