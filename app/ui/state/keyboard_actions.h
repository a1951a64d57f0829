// What the in-app keyboard may ask of the controller.
#pragma once

#include "app/tool_action.h"
#include "app/ui/state/keyboard_language.h"
#include "app/ui/state/keyboard_page.h"
#include "app/ui/state/mobile_pad_mode.h"

#include <QString>

#include <functional>

namespace orvane::app::ui {

// Callbacks in declaration order; each starts its operation and returns at
// once. An empty callback is not bound.
struct KeyboardActions {
    std::function<void(MobilePadMode)> setPadMode;
    std::function<void(double points)> setKeyboardHeight;
    std::function<void(KeyboardPage)> setKeyboardPage;
    std::function<void(KeyboardLanguage)> setKeyboardLanguage;
    std::function<void()> toggleShift;
    std::function<void(const QString& letter)> letterKey;
    std::function<void()> space;
    std::function<void()> backspace;
    std::function<void()> enter;
    std::function<void(const QString& text)> token;  // a symbol or number key's text
    std::function<void()> insertT9Separator;
    std::function<void(const QString& reading)> selectT9PinyinInput;
    std::function<void(const QString& candidate)> commitPinyinCandidate;
    // Callers without a trailing text pass an empty one.
    std::function<void(const QString& word, const QString& trailingText)> commitEnglishCandidate;
    std::function<void()> clearComposingOrInput;
    std::function<void()> returnFromAuxiliaryKeyboard;
    std::function<void()> startRecording;
    std::function<void()> finishRecording;
    std::function<void()> cancelRecording;
    std::function<void()> deleteVoiceInputCharacter;
    std::function<void()> clearVoiceInputText;
    std::function<void(ToolAction)> openTool;
    std::function<void()> addPhrase;
    std::function<void(const QString& phrase)> toggleSuggestedPhrase;
    std::function<void(const QString& phrase)> editPhrase;
    std::function<void(const QString& phrase)> deletePhrase;
    std::function<void(const QString& phrase)> movePhraseToTop;
    std::function<void()> closeKeyboardPanel;
};

}  // namespace orvane::app::ui
