// The controller's state record, writable, for a test that sets up a state
// no built operation reaches yet.
#pragma once

#include "app/controller/voice_typing_home.h"

namespace orvane::app::controller {

struct VoiceTypingHomeTestAccess {
    static VoiceTypingHomeState& state(VoiceTypingHome& home) { return home.context_.state; }
};

}  // namespace orvane::app::controller
