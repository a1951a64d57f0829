// What the program plugs into the bridge for each component still to be
// built: the answer its own behaviour gives when its facility is missing.
#pragma once

#include "macos/Runner/host_platform.h"

namespace orvane::host {

// The overlay and the menu accept every update and show nothing; the
// inserter finds no focused field; the installer finds nothing installed;
// the coordinator stays "syncing" with no items and copies nothing; the
// translator refuses as on a system without on-device translation; the
// phrase store is unavailable; no tap or monitor can be made.
HostComponents neutralHostComponents();

}  // namespace orvane::host
