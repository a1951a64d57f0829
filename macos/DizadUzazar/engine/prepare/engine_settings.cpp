// Environment overrides of the scoring weights.
#include "macos/DizadUzazar/engine/prepare/engine_settings.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace orvane::engine {

// Fills the scoring weights from their defaults and lets environment variables replace them one by
// one. Each variable's text goes through the strict number parser, and a text it refuses leaves
// that field alone without affecting the others.
std::optional<double> parseWholeNumber(std::string_view text) {
    // Both cases need refusing here: strtod skips leading blanks, and for an empty text its end
    // pointer would pass the check below as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    const std::string owned(text);
    char* end = nullptr;
    const double value = std::strtod(owned.c_str(), &end);
    // Trailing characters, as in "20x", or an embedded zero byte stop strtod early and fail here.
    if (end != owned.c_str() + owned.size()) return std::nullopt;
    return value;
}

EngineSettings EngineSettings::fromEnvironment(const Environment& environment) {
    EngineSettings settings;
    const auto read = [&](const char* name, double& field) {
        if (const auto text = environment.value(name)) {
            if (const auto number = parseWholeNumber(*text)) field = *number;
        }
    };
    read("ORVANE_PINYIN_WORD_PENALTY", settings.wordPenalty);
    read("ORVANE_PINYIN_INITIALS_CONTEXT", settings.initialsContextWeight);
    read("ORVANE_PINYIN_LEXICAL_CONTEXT", settings.lexicalContextWeight);
    return settings;
}

}  // namespace orvane::engine
