// The five options that change how keys act.
#pragma once

namespace orvane::ime {

// Each option is on unless stored off.
struct InputBehaviorPreferences {
    bool shiftTogglesLanguage = true;       // a lone Shift tap toggles Chinese/English
    bool chinesePunctuation = true;         // punctuation keys give Chinese marks
    bool numberSelectsCandidates = true;    // 1-9 choose on the current page
    bool bracketControlsCandidates = true;  // "[" and "]" collapse and expand the panel
    bool enterCommitsRawPinyin = true;      // Return inserts the keys as typed

    // All on until the preference domain is read.
    static InputBehaviorPreferences load();

    friend bool operator==(const InputBehaviorPreferences&, const InputBehaviorPreferences&) = default;
};

}  // namespace orvane::ime
