// The pad and voice-page resets of the entries from outside the keyboard.
#include "app/controller/keyboard/pad_reset.h"

namespace orvane::app::controller {

void showChineseLettersOn(VoiceTypingHomeState& state, ui::MobilePadMode pad) {
    state.padMode = pad;
    state.keyboardPage = ui::KeyboardPage::letters;
    state.keyboardLanguage = ui::KeyboardLanguage::chinese;
    state.selectedT9Pinyin.clear();
}

void resetToVoicePad(VoiceTypingHomeState& state) {
    state.tab = ui::AppTab::voice;
    showChineseLettersOn(state, ui::MobilePadMode::voice);
    state.voiceToolHint.reset();
    state.practiceText.reset();
    state.voiceResultText.clear();
    state.voicePromptIsError = false;
    state.dictation.forgetRecordingTarget();
}

}  // namespace orvane::app::controller
