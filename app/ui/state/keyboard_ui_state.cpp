// The derived flag of the keyboard state.
#include "app/ui/state/keyboard_ui_state.h"

namespace orvane::app::ui {

bool temporaryEnglishFullKeyboardFor(MobilePadMode padMode, KeyboardLanguage language, MobilePadMode typingPadMode) {
    return padMode == MobilePadMode::full && language == KeyboardLanguage::english &&
           typingPadMode == MobilePadMode::nineGrid;
}

}  // namespace orvane::app::ui
