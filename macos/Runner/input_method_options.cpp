// Reading and writing the input method's scheme and options.
#include "macos/Runner/input_method_options.h"

#include <algorithm>

namespace orvane::host {
namespace {

// The comparison is exact, including case: "full_pinyin" is accepted and "Full_Pinyin" is not.
bool isSupportedScheme(std::string_view scheme) {
    const auto& supported = InputMethodOptions::kSupportedPinyinSchemes;
    return std::find(supported.begin(), supported.end(), scheme) != supported.end();
}

}  // namespace

std::string InputMethodOptions::currentPinyinInputScheme() {
    (void)store_.synchronize(kPinyinSchemePreferencesDomain);
    // A missing or unknown value reads as the default, and the stored text is left as it is. A
    // stored "other" therefore yields "full_pinyin" without being overwritten.
    const auto stored = store_.text(kPinyinSchemePreferencesDomain, kSchemeKey);
    return stored && isSupportedScheme(*stored) ? *stored : std::string(kDefaultScheme);
}

bool InputMethodOptions::setPinyinInputScheme(std::string_view scheme) {
    if (!isSupportedScheme(scheme)) return false;
    const bool written = writeAndSynchronize(kSchemeKey, prefs::Value(scheme));
    // The read-back alone would not do: a lost write of "full_pinyin" still reads back as
    // "full_pinyin" through the default. If the write failed, the read is skipped.
    return written && currentPinyinInputScheme() == scheme;
}

InputMethodOptions::InputPreferences InputMethodOptions::currentInputPreferences() {
    (void)store_.synchronize(kPinyinSchemePreferencesDomain);
    InputPreferences preferences;
    for (const Option& option : kInputPreferenceStorageKeys) {
        // Each table entry names both the key to read and the field to fill, so a new option needs
        // only a new entry. A key without a stored value counts as true.
        const auto stored = store_.boolean(kPinyinSchemePreferencesDomain, option.storageKey);
        preferences.*option.field = stored.value_or(true);
    }
    return preferences;
}

channels::input_method::InputPreferenceResult InputMethodOptions::setInputPreference(std::string_view key,
                                                                                     std::optional<bool> enabled) {
    const auto option = std::find_if(kInputPreferenceStorageKeys.begin(), kInputPreferenceStorageKeys.end(),
                                     [key](const Option& candidate) { return candidate.channelName == key; });
    // This test also guards the uses of option below, which must not happen at the end of the
    // table. The caller still gets the current values.
    if (!enabled || option == kInputPreferenceStorageKeys.end()) {
        return {.saved = false, .preferences = currentInputPreferences()};
    }
    const bool written = writeAndSynchronize(option->storageKey, prefs::Value(*enabled));
    const InputPreferences preferences = currentInputPreferences();
    const bool readBack = preferences.*option->field == *enabled;
    return {.saved = written && readBack, .preferences = preferences};
}

bool InputMethodOptions::writeAndSynchronize(std::string_view key, prefs::Value value) {
    const prefs::WriteResult written = store_.setValue(kPinyinSchemePreferencesDomain, key, std::move(value));
    // Runs even when setValue failed; success needs both results.
    const prefs::WriteResult synchronized = store_.synchronize(kPinyinSchemePreferencesDomain);
    return written.ok() && synchronized.ok();
}

}  // namespace orvane::host
