// A text the user inserts often, with an optional letter code.
#pragma once

#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order, both always written; also read by the input
// method): "text", "code".
// Reading accepts any value and never throws:
//   - an object: text from "text", else "phrase", in its text form and
//     trimmed; code from "code" in its text form with all white space removed
//     (reducing codes to a-z is the list rules' job);
//   - anything else (a plain text element of an older list): its text form,
//     trimmed, with an empty code.
struct CustomPhraseEntry {
    std::string text;
    std::string code;

    static CustomPhraseEntry fromJson(const base::Json& json);
    base::Json toJson() const;

    bool operator==(const CustomPhraseEntry&) const = default;
};

}  // namespace orvane::app
