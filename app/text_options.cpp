// Reading and writing the text-processing options.
#include "app/text_options.h"

namespace orvane::app {

// Maps the four text-processing switches to a JSON object and back, using the same keys both ways,
// so a value written by toJson reads back equal.
TextOptions TextOptions::fromJson(const base::Json& json) {
    TextOptions options;
    // The fallback repeats the member initializer in the header; change both together, or defaults
    // would depend on how the object was made.
    options.polish = base::optionalBool(json, "polish", true);
    options.removeFillers = base::optionalBool(json, "remove_fillers", true);
    options.removeRepetition = base::optionalBool(json, "remove_repetition", true);
    options.autoFormat = base::optionalBool(json, "auto_format", true);
    return options;
}

base::Json TextOptions::toJson() const {
    base::Json json = base::Json::object();
    json["polish"] = polish;
    json["remove_fillers"] = removeFillers;
    json["remove_repetition"] = removeRepetition;
    json["auto_format"] = autoFormat;
    return json;
}

}  // namespace orvane::app
