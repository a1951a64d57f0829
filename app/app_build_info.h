// What the application library reports about its own build.
#pragma once

#include <string_view>

namespace orvane::app {

// The library's version, as built (for example "0.1.0").
std::string_view libraryVersion();

// The product's version text, short version "+" build (1.0.12+43), that crash
// events and feedback carry (not the running version the version resolver
// finds). Set once in the build (cmake/orvane_bundles.cmake).
std::string_view productVersionText();

}  // namespace orvane::app
