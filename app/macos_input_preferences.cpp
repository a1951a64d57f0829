// Reading and writing the input options' map form.
#include "app/macos_input_preferences.h"

namespace orvane::app {
namespace {

// Converts the five input options between their record and a JSON map. Reading sends each key
// through one helper that answers true for a missing or non-boolean value, so only a real false
// switches an option off.
bool booleanOrTrue(const base::Json& map, std::string_view key) {
    const base::Json* value = base::presentValue(map, key);
    return value == nullptr || !value->is_boolean() || value->get<bool>();
}

}  // namespace

MacosInputPreferences MacosInputPreferences::fromPlatformMap(const base::Json& map) {
    MacosInputPreferences preferences;
    // A text "false" or a number 0 is not a boolean and therefore also reads as true.
    preferences.shiftTogglesLanguage = booleanOrTrue(map, "shiftTogglesLanguage");
    preferences.chinesePunctuation = booleanOrTrue(map, "chinesePunctuation");
    preferences.numberSelectsCandidates = booleanOrTrue(map, "numberSelectsCandidates");
    preferences.bracketControlsCandidates = booleanOrTrue(map, "bracketControlsCandidates");
    preferences.enterCommitsRawPinyin = booleanOrTrue(map, "enterCommitsRawPinyin");
    return preferences;
}

base::Json MacosInputPreferences::toMap() const {
    // All five keys are written, false ones included, because a key left out would read back as
    // true.
    base::Json map = base::Json::object();
    map["shiftTogglesLanguage"] = shiftTogglesLanguage;
    map["chinesePunctuation"] = chinesePunctuation;
    map["numberSelectsCandidates"] = numberSelectsCandidates;
    map["bracketControlsCandidates"] = bracketControlsCandidates;
    map["enterCommitsRawPinyin"] = enterCommitsRawPinyin;
    return map;
}

}  // namespace orvane::app
