// Reading the real process environment.
#include "macos/DizadUzazar/engine/prepare/environment.h"

#include <cstdlib>

namespace orvane::engine {

std::optional<std::string> ProcessEnvironment::value(const std::string& name) const {
    const char* text = std::getenv(name.c_str());
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

}  // namespace orvane::engine
