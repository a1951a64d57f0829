// A dictation profile: the context that travels with each dictation.
#pragma once

#include <string>

#include "base/instant.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order; text or null, else base::JsonTypeError):
//   "id"           default `now` in microseconds as decimal text
//   "app_name"     default "General"
//   "tone"         default "Natural"
//   "style_guide"  default empty
struct DictationProfile {
    std::string id;
    std::string appName = "General";
    std::string tone = "Natural";
    std::string styleGuide;

    static DictationProfile fromJson(const base::Json& json, base::Instant now);
    base::Json toJson() const;

    bool operator==(const DictationProfile&) const = default;
};

}  // namespace orvane::app
