// The input method's five input options as the library holds them.
#pragma once

#include "base/json_reader.h"

namespace orvane::app {

// Map form (exchanged with the host; keys in writing order):
//   "shiftTogglesLanguage", "chinesePunctuation", "numberSelectsCandidates",
//   "bracketControlsCandidates", "enterCommitsRawPinyin"
// Reading: each option takes its key's value when that is a boolean, and
// true otherwise (no map, missing key, another type).
struct MacosInputPreferences {
    bool shiftTogglesLanguage = true;
    bool chinesePunctuation = true;
    bool numberSelectsCandidates = true;
    bool bracketControlsCandidates = true;
    bool enterCommitsRawPinyin = true;

    static MacosInputPreferences fromPlatformMap(const base::Json& map);
    base::Json toMap() const;

    bool operator==(const MacosInputPreferences&) const = default;
};

}  // namespace orvane::app
