// Field-by-field change signals of the keyboard state.
#include "app/ui/state/keyboard_ui_bridge.h"

#include <utility>

namespace orvane::app::ui {

// Takes a whole new keyboard state and tells QML which parts of it changed. The new state is
// stored first, then compared with the old one field by field, and a signal goes out for each
// difference. Bindings then read the new values through the getters, so an unchanged field causes
// no work in the view.
KeyboardUiBridge::KeyboardUiBridge(QObject* parent) : QObject(parent) {}

QString KeyboardUiBridge::activeToolName(const std::optional<ToolAction>& tool) {
    // A null QString, which QML reads as an empty text.
    if (!tool) return {};
    const std::string_view name = toolActionName(*tool);
    // The size is passed along because a string_view need not end in a zero byte; fromLatin1
    // copies the characters.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void KeyboardUiBridge::apply(KeyboardUiState state) {
    // Stored before the first signal: a handler that reads another property already gets the new
    // state, not a mix of both.
    const KeyboardUiState old = std::exchange(state_, std::move(state));
    if (old.padMode != state_.padMode) emit padModeChanged();
    if (old.typingPadMode != state_.typingPadMode) emit typingPadModeChanged();
    // An exact comparison of doubles, so even the smallest difference in height is signalled.
    if (old.keyboardHeight != state_.keyboardHeight) emit keyboardHeightChanged();
    if (old.page != state_.page) emit pageChanged();
    if (old.language != state_.language) emit languageChanged();
    if (old.shiftEnabled != state_.shiftEnabled) emit shiftEnabledChanged();
    if (old.composingText != state_.composingText) emit composingTextChanged();
    if (old.englishComposingText != state_.englishComposingText) emit englishComposingTextChanged();
    if (old.pinyinCandidates != state_.pinyinCandidates) emit pinyinCandidatesChanged();
    if (old.predictionCandidates != state_.predictionCandidates) emit predictionCandidatesChanged();
    if (old.englishCandidates != state_.englishCandidates) emit englishCandidatesChanged();
    if (old.t9PinyinInputs != state_.t9PinyinInputs) emit t9PinyinInputsChanged();
    if (old.t9PinyinInput != state_.t9PinyinInput) emit t9PinyinInputChanged();
    if (old.temporaryEnglishFullKeyboard != state_.temporaryEnglishFullKeyboard)
        emit temporaryEnglishFullKeyboardChanged();
    if (old.recordingLevel != state_.recordingLevel) emit recordingLevelChanged();
    if (old.isRecording != state_.isRecording) emit isRecordingChanged();
    if (old.isProcessing != state_.isProcessing) emit isProcessingChanged();
    if (old.recordingSeconds != state_.recordingSeconds) emit recordingSecondsChanged();
    if (old.voicePreviewText != state_.voicePreviewText) emit voicePreviewTextChanged();
    if (old.voiceStatusIsError != state_.voiceStatusIsError) emit voiceStatusIsErrorChanged();
    // Optionals are compared, so going from no title to an empty title counts as a change.
    if (old.activeToolTitle != state_.activeToolTitle) emit activeToolTitleChanged();
    if (old.activeTool != state_.activeTool) emit activeToolChanged();
    if (old.hasIdleInputText != state_.hasIdleInputText) emit hasIdleInputTextChanged();
    if (old.phraseTexts != state_.phraseTexts) emit phraseTextsChanged();
    if (old.recentHistoryTexts != state_.recentHistoryTexts) emit recentHistoryTextsChanged();
}

}  // namespace orvane::app::ui
