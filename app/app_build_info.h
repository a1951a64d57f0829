// What the application library reports about its own build.
#pragma once

#include <string_view>

namespace orvane::app {

// The library's version, as built (for example "0.1.0").
std::string_view libraryVersion();

}  // namespace orvane::app
