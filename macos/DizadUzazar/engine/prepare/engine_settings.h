// The scoring weights the environment may override.
#pragma once

#include <optional>
#include <string_view>

#include "macos/DizadUzazar/engine/prepare/environment.h"

namespace orvane::engine {

struct EngineSettings {
    double wordPenalty = 20;           // "ORVANE_PINYIN_WORD_PENALTY"
    double initialsContextWeight = 0;  // "ORVANE_PINYIN_INITIALS_CONTEXT"
    double lexicalContextWeight = 0;   // "ORVANE_PINYIN_LEXICAL_CONTEXT"

    // A missing variable or a text that is not wholly a number keeps the
    // default; no range is enforced (negative values are used as given).
    static EngineSettings fromEnvironment(const Environment& environment);
};

// The whole text as a floating-point number ("1e3", "-2.5", "inf"); none for
// anything else, blanks included.
std::optional<double> parseWholeNumber(std::string_view text);

}  // namespace orvane::engine
