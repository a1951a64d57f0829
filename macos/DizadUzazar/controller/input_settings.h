// Where a controller reads the input scheme and the five input options from,
// and writes back the scheme and the Chinese-punctuation option.
#pragma once

#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"
#include "platform/prefs/preference_store.h"

namespace orvane::ime {

// Read at creation, activation and every key-down while nothing is composed,
// so a change made elsewhere is taken over at the next such moment.
//
// Thread use: main thread only.
class InputSettings {
public:
    virtual ~InputSettings() = default;
    [[nodiscard]] virtual PinyinInputScheme scheme() const = 0;
    [[nodiscard]] virtual InputBehaviorPreferences preferences() const = 0;
    // Results are not looked at: a failed write shows as the old value at the next read.
    virtual void saveScheme(PinyinInputScheme scheme) const = 0;
    virtual void saveChinesePunctuation(bool enabled) const = 0;
};

// The fixed domain the host writes the settings to.
inline constexpr std::string_view kInputMethodPreferencesDomain = "com.plaxon.inputmethod.vernio";

// "ORVANE_PINYIN_PREFERENCES_DOMAIN" taken verbatim when set (also empty),
// else the fixed domain. Only the scheme and the options follow it.
std::string inputSettingsDomainFrom(const engine::Environment& environment);

// The stored settings, as the preference domain gives them. A domain name the
// store refuses (empty, "..", with a separator) reads as the defaults and
// writes nothing.
class StoredInputSettings final : public InputSettings {
public:
    // The store must outlive the settings.
    StoredInputSettings(prefs::PreferenceStore& store, std::string domain)
        : store_(store), domain_(std::move(domain)) {}

    PinyinInputScheme scheme() const override { return loadPinyinInputScheme(store_, domain_); }
    InputBehaviorPreferences preferences() const override { return InputBehaviorPreferences::load(store_, domain_); }
    void saveScheme(PinyinInputScheme scheme) const override { savePinyinInputScheme(scheme, store_, domain_); }
    void saveChinesePunctuation(bool enabled) const override;

    const std::string& domain() const { return domain_; }

private:
    prefs::PreferenceStore& store_;
    std::string domain_;
};

}  // namespace orvane::ime
