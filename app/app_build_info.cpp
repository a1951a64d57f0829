/*
 * Passes two version texts from build-time macros to the rest of the library.
 */
#include "app/app_build_info.h"

namespace orvane::app {

std::string_view libraryVersion() { return ORVANE_VERSION; }

std::string_view productVersionText() { return ORVANE_PRODUCT_VERSION_TEXT; }

}  // namespace orvane::app
