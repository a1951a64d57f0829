// The input method's five input options as the library holds them: the
// input-method channel's options record (keys, order and reading rules in
// platform/channels/input_method_channel.h).
#pragma once

#include "platform/channels/input_method_channel.h"

namespace orvane::app {

using MacosInputPreferences = channels::input_method::InputPreferences;

}  // namespace orvane::app
