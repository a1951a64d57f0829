// The text processing requested with every dictation.
#pragma once

#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order): "polish", "remove_fillers",
// "remove_repetition", "auto_format"; each a boolean or null, default true;
// another type throws base::JsonTypeError.
struct TextOptions {
    bool polish = true;
    bool removeFillers = true;
    bool removeRepetition = true;
    bool autoFormat = true;

    static TextOptions fromJson(const base::Json& json);
    base::Json toJson() const;

    bool operator==(const TextOptions&) const = default;
};

}  // namespace orvane::app
