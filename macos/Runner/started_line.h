// The line the host prints once it has started.
#pragma once

#include "platform/system_info/system_info.h"

#include <string>

namespace orvane::host {

// "Orvane 1.0.12 (43) started": the product's version and build as the bundle
// gives them, the version the user sees in the settings. Scripts match the
// first words, "Orvane <version> started". When the bundle gives no version
// (a program run outside its bundle), the version built into the library.
std::string startedLine(const system_info::BundleIdentity& bundle);

}  // namespace orvane::host
