// The library's names for the transport's failures (base/net).
#pragma once

#include "base/net/network_error.h"

namespace orvane::app {

using base::NetworkError;
using base::WebSocketUpgradeRefused;

}  // namespace orvane::app
