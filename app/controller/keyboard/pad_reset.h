// The resets an entry from outside the keyboard (a shortcut, the keyboard
// extension, the sign-in) applies to the pad and the voice page, so every
// entry leaves them alike.
#pragma once

#include "app/controller/voice_typing_home_state.h"
#include "app/ui/state/mobile_pad_mode.h"

namespace orvane::app::controller {

// `pad` on the Chinese letters page, with no nine-key reading chosen.
void showChineseLettersOn(VoiceTypingHomeState& state, ui::MobilePadMode pad);

// The voice tab and pad, without the last voice input's tool hint, practice
// text, result, error mark or remembered target selection. The tool, the
// prompt and where the text goes are the caller's.
void resetToVoicePad(VoiceTypingHomeState& state);

}  // namespace orvane::app::controller
