// The in-app keyboard and voice part of the UI state.
#pragma once

#include "app/tool_action.h"
#include "app/ui/state/keyboard_language.h"
#include "app/ui/state/keyboard_page.h"
#include "app/ui/state/mobile_pad_mode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::app::ui {

// A value rebuilt whole by the controller; fields in declaration order.
struct KeyboardUiState {
    MobilePadMode padMode = MobilePadMode::voice;
    MobilePadMode typingPadMode = MobilePadMode::full;  // the pad the voice pad returns to
    double keyboardHeight = 268;                        // points
    KeyboardPage page = KeyboardPage::letters;
    KeyboardLanguage language = KeyboardLanguage::chinese;
    bool shiftEnabled = false;
    QString composingText;  // pinyin letters, nine-key digits or a five-stroke code
    QString englishComposingText;
    QStringList pinyinCandidates;
    QStringList predictionCandidates;  // next words after a commit
    QStringList englishCandidates;
    QStringList t9PinyinInputs;  // readings offered for the nine-key digits
    QString t9PinyinInput;       // the one chosen
    bool temporaryEnglishFullKeyboard = false;  // see temporaryEnglishFullKeyboardFor
    double recordingLevel = 0;                  // 0 to 1
    bool isRecording = false;
    bool isProcessing = false;
    int recordingSeconds = 0;
    QString voicePreviewText;  // live transcript or status line
    bool voiceStatusIsError = false;
    std::optional<QString> activeToolTitle;
    std::optional<ToolAction> activeTool;
    bool hasIdleInputText = false;  // the field holds text while nothing records or processes
    QStringList phraseTexts;
    QStringList recentHistoryTexts;  // at most 30, newest first

    bool operator==(const KeyboardUiState&) const = default;
};

// The full keyboard borrowed for English from the nine-key pad: the pad is
// full, the language English and the remembered pad nine-key.
bool temporaryEnglishFullKeyboardFor(MobilePadMode padMode, KeyboardLanguage language, MobilePadMode typingPadMode);

}  // namespace orvane::app::ui
