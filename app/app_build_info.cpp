#include "app/app_build_info.h"

namespace orvane::app {

std::string_view libraryVersion() { return ORVANE_VERSION; }

}  // namespace orvane::app
