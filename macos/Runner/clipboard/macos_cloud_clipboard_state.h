// What the cloud clipboard is doing, as its coordinator publishes it.
#pragma once

#include <string>

namespace orvane::host {

struct MacosCloudClipboardState {
    enum class Kind { disabled, loggedOut, syncing, ready, error };

    Kind kind = Kind::syncing;
    std::string errorMessage;  // only for Kind::error
};

}  // namespace orvane::host
