// The pinyin scheme and the five input options, kept in the input method's
// preference domain on behalf of the application library.
#pragma once

#include "platform/channels/input_method_channel.h"
#include "platform/prefs/preference_store.h"

#include <array>
#include <string>
#include <string_view>

namespace orvane::host {

// One input option: its field, its name on the channel and its preference key.
struct InputPreferenceStorage {
    using InputPreferences = channels::input_method::InputPreferences;

    constexpr InputPreferenceStorage(bool InputPreferences::*preference, std::string_view storage)
        : field(preference), channelName(InputPreferences::keyOf(preference)), storageKey(storage) {}

    bool InputPreferences::*field;
    std::string_view channelName;
    std::string_view storageKey;
};

// The input method, another process, writes the scheme and the punctuation
// option from its own menu, so every read synchronises the domain first and
// every write synchronises after and reads back.
class InputMethodOptions {
public:
    static constexpr std::string_view kPinyinSchemePreferencesDomain = "com.plaxon.inputmethod.vernio";
    static constexpr std::string_view kSchemeKey = "pinyin.input_scheme.v1";
    static constexpr std::string_view kDefaultScheme = "full_pinyin";
    static constexpr std::array<std::string_view, 4> kSupportedPinyinSchemes = {
        "full_pinyin", "double_pinyin_flypy", "double_pinyin_natural", "double_pinyin_microsoft"};

    using InputPreferences = channels::input_method::InputPreferences;
    using Option = InputPreferenceStorage;
    // Every option defaults to true.
    static constexpr std::array<Option, 5> kInputPreferenceStorageKeys = {{
        {&InputPreferences::shiftTogglesLanguage, "input.shift_toggles_language.v1"},
        {&InputPreferences::chinesePunctuation, "input.chinese_punctuation.v1"},
        {&InputPreferences::numberSelectsCandidates, "input.number_selects_candidates.v1"},
        {&InputPreferences::bracketControlsCandidates, "input.bracket_controls_candidates.v1"},
        {&InputPreferences::enterCommitsRawPinyin, "input.enter_commits_raw_pinyin.v1"},
    }};

    explicit InputMethodOptions(prefs::PreferenceStore& store) : store_(store) {}

    std::string currentPinyinInputScheme();
    // False for an unsupported scheme (nothing written), a write or
    // synchronisation that failed, or a value that does not read back.
    bool setPinyinInputScheme(std::string_view scheme);

    InputPreferences currentInputPreferences();
    // `enabled` absent or an unknown key writes nothing.
    channels::input_method::InputPreferenceResult setInputPreference(std::string_view key, std::optional<bool> enabled);

private:
    // Our store changes this process's view even when the write fails, so a
    // read-back alone cannot see a failure: the results count too.
    bool writeAndSynchronize(std::string_view key, prefs::Value value);

    prefs::PreferenceStore& store_;
};

}  // namespace orvane::host
