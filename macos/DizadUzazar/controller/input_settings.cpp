// The settings' domain and the one option the input method writes.
#include "macos/DizadUzazar/controller/input_settings.h"

namespace orvane::ime {

std::string inputSettingsDomainFrom(const engine::Environment& environment) {
    return environment.value("ORVANE_PINYIN_PREFERENCES_DOMAIN").value_or(std::string(kInputMethodPreferencesDomain));
}

void StoredInputSettings::saveChinesePunctuation(bool enabled) const {
    (void)store_.setValue(domain_, InputBehaviorPreferences::kChinesePunctuationKey, prefs::Value(enabled));
    (void)store_.synchronize(domain_);
}

}  // namespace orvane::ime
