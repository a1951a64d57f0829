// The keyboard folder owns the in-app keyboard: its pads and compositions, the
// candidate lists and the engines they read, and the keyboard history.
//
// The in-app keyboard that types into the voice page's input: pads, pages,
// language and shift, the key handlers, the Chinese and English compositions
// and their commit into the input, the edits of the input's text and the
// marked text of the built-in desktop keyboard.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/keyboard/keyboard_candidates.h"
#include "app/controller/keyboard/keyboard_history.h"
#include "app/controller/dictation/target_input.h"
#include "app/controller/views/view_assembly.h"

#include <QString>

#include <optional>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class InAppKeyboard {
public:
    static constexpr int kMostCodeLength = 16;  // nine-key digits and five-stroke codes
    static constexpr double kLowestHeight = 252;
    static constexpr double kHighestHeight = 344;

    InAppKeyboard(ControllerContext& context, TargetInput& target, ViewAssembly& assembly,
                  const KeyboardCandidates& candidates, KeyboardHistory& history)
        : context_(context), target_(target), assembly_(assembly), candidates_(candidates), history_(history) {}

    // Pads, pages, language, height and shift.
    void setMobilePadMode(ui::MobilePadMode mode);
    void setKeyboardPage(ui::KeyboardPage page);
    void setKeyboardLanguage(ui::KeyboardLanguage language);
    void setKeyboardHeight(double height);
    void toggleShift();
    void returnFromAuxiliaryKeyboard();

    // Keys.
    void handleLetterKey(const QString& key);
    void handleKeyboardSpace();
    void handleKeyboardEnter();
    void handleKeyboardBackspace();
    void handleKeyboardToken(const QString& text);
    void insertT9Separator();
    void selectT9PinyinInput(const QString& reading);

    // Commits. A null candidate commits the reading itself.
    void commitPinyinCandidate(std::optional<std::string> candidate);
    void commitEnglishCandidate(const std::string& word, const std::string& trailingText = {});
    bool commitPendingPinyin();
    bool commitPendingEnglish();
    bool commitPendingKeyboardText();
    // False when a code without any candidate is pending: the caller then
    // does nothing, so the code is neither lost nor committed as letters.
    bool commitPendingKeyboardTextOrKeepComposing();

    void clearKeyboardComposingOrInput();
    void closeKeyboardPanel();

    // Edits of the input's text.
    void clearVoiceInputText();
    void deleteVoiceInputCharacter();
    void deleteLastInputCharacter();
    // Where the code point before `offset` begins (UTF-16 units).
    static int previousRuneBoundary(const QString& text, int offset);
    // The code-point index in the live transcript of the character before
    // the caret, when the input shows the preview unchanged around it.
    std::optional<int> streamingPreviewSourceOffsetBeforeCursor(const QString& text, int caret) const;

    // Marked text of the built-in desktop keyboard.
    bool usesBuiltInDesktopKeyboard() const { return context_.state.settings.useBuiltInDesktopKeyboard; }
    std::optional<ui::TextRange> builtInDesktopComposingRange() const;
    bool replaceBuiltInDesktopComposingText(const std::string& text);
    void syncBuiltInDesktopComposingText(const std::string& text);

    bool hasPendingChineseComposing() const;

private:
    void commitKeyboardTextReplacingComposition(const std::string& text);
    void insertKeyboardText(const std::string& text);
    void focusInputUnlessBuiltIn();
    void clearPredictionsIfAny();

    ControllerContext& context_;
    TargetInput& target_;
    ViewAssembly& assembly_;
    const KeyboardCandidates& candidates_;
    KeyboardHistory& history_;
};

}  // namespace orvane::app::controller
