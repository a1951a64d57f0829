// Reading and writing dictation profiles.
#include "app/dictation_profile.h"

namespace orvane::app {

// Converts a profile to and from JSON, with a default for each absent field. An id made from now
// is kept once the profile is written and read again, because toJson writes the id like the other
// fields. Profiles without an id that are read with one now share it.
DictationProfile DictationProfile::fromJson(const base::Json& json, base::Instant now) {
    DictationProfile profile;
    profile.id = base::optionalText(json, "id", std::to_string(now.microsecondsSinceEpoch()));
    profile.appName = base::optionalText(json, "app_name", "General");
    profile.tone = base::optionalText(json, "tone", "Natural");
    profile.styleGuide = base::optionalText(json, "style_guide");
    return profile;
}

base::Json DictationProfile::toJson() const {
    base::Json json = base::Json::object();
    json["id"] = id;
    json["app_name"] = appName;
    json["tone"] = tone;
    json["style_guide"] = styleGuide;
    return json;
}

}  // namespace orvane::app
