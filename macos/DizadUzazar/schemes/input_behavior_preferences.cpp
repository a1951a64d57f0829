// The input options as stored.
#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"

namespace orvane::ime {

// Synchronises the domain before the five lookups, so they read the store after that step; the
// outcome is ignored, and loading goes on either way.
InputBehaviorPreferences InputBehaviorPreferences::load(prefs::PreferenceStore& store, std::string_view domain) {
    (void)store.synchronize(domain);
    // The fallback replaces only an absent value, so a stored false is kept.
    const auto option = [&](std::string_view key) { return store.boolean(domain, key).value_or(true); };
    InputBehaviorPreferences preferences;
    preferences.shiftTogglesLanguage = option(kShiftTogglesLanguageKey);
    preferences.chinesePunctuation = option(kChinesePunctuationKey);
    preferences.numberSelectsCandidates = option(kNumberSelectsCandidatesKey);
    preferences.bracketControlsCandidates = option(kBracketControlsCandidatesKey);
    preferences.enterCommitsRawPinyin = option(kEnterCommitsRawPinyinKey);
    return preferences;
}

}  // namespace orvane::ime
