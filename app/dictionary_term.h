// A word the user wants recognised, such as a name or a brand.
#pragma once

#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order; also read by the input method):
//   "term", "hint"   text or null, default empty, not trimmed on read;
//                    another type throws base::JsonTypeError
struct DictionaryTerm {
    std::string term;
    std::string hint;

    static DictionaryTerm fromJson(const base::Json& json);
    base::Json toJson() const;

    bool operator==(const DictionaryTerm&) const = default;
};

}  // namespace orvane::app
