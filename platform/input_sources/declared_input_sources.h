// The input sources a bundle's Info.plist declares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/bundle_info/bundle_info.h"
#include "platform/input_sources/input_source.h"

namespace orvane::input_sources {

// What registering a bundle makes known: its parent source (no input mode),
// then its modes in the order the bundle shows them.
struct DeclaredInputSources {
    std::string bundleIdentifier;  // "Bundle ID" of the system's lists
    std::vector<InputSource> sources;
};

// The parent is "TISInputSourceID" (else the bundle identifier); the modes
// are the keys of ComponentInputModeDict/tsInputModeListKey, ordered by
// tsVisibleInputModeOrderedArrayKey and then by name, each identified by its
// own "TISInputSourceID" (else its key). Every source starts disabled and
// enable-capable; only modes are select-capable. None without a bundle
// identifier.
std::optional<DeclaredInputSources> declaredInputSources(const bundle_info::BundleInfo& info);

}  // namespace orvane::input_sources
