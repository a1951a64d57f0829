// The five options that change how keys act.
#pragma once

#include <string_view>

#include "platform/prefs/preference_store.h"

namespace orvane::ime {

// Each option is on unless stored as the Boolean false.
struct InputBehaviorPreferences {
    static constexpr std::string_view kShiftTogglesLanguageKey = "input.shift_toggles_language.v1";
    static constexpr std::string_view kChinesePunctuationKey = "input.chinese_punctuation.v1";
    static constexpr std::string_view kNumberSelectsCandidatesKey = "input.number_selects_candidates.v1";
    static constexpr std::string_view kBracketControlsCandidatesKey = "input.bracket_controls_candidates.v1";
    static constexpr std::string_view kEnterCommitsRawPinyinKey = "input.enter_commits_raw_pinyin.v1";

    bool shiftTogglesLanguage = true;       // a lone Shift tap toggles Chinese/English
    bool chinesePunctuation = true;         // punctuation keys give Chinese marks
    bool numberSelectsCandidates = true;    // 1-9 choose on the current page
    bool bracketControlsCandidates = true;  // "[" and "]" collapse and expand the panel
    bool enterCommitsRawPinyin = true;      // Return inserts the keys as typed

    // Synchronises the domain, then reads the five keys: a Boolean gives the
    // option; missing or any other type (the text "false" too) gives true.
    static InputBehaviorPreferences load(prefs::PreferenceStore& store, std::string_view domain);

    friend bool operator==(const InputBehaviorPreferences&, const InputBehaviorPreferences&) = default;
};

}  // namespace orvane::ime
