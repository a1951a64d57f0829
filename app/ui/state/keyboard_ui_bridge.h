// The keyboard part of the UI state for QML, one change signal per field.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <QVariant>

#include "app/ui/state/keyboard_ui_state.h"

namespace orvane::app::ui {

// Enumerations are their indexes; activeTool is the tool's value name, empty
// for none; activeToolTitle is null for none.
//
// Thread use: the GUI thread.
class KeyboardUiBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The keyboard state comes from the bridge")
    Q_PROPERTY(int padMode READ padMode NOTIFY padModeChanged)
    Q_PROPERTY(int typingPadMode READ typingPadMode NOTIFY typingPadModeChanged)
    Q_PROPERTY(double keyboardHeight READ keyboardHeight NOTIFY keyboardHeightChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool shiftEnabled READ shiftEnabled NOTIFY shiftEnabledChanged)
    Q_PROPERTY(QString composingText READ composingText NOTIFY composingTextChanged)
    Q_PROPERTY(QString englishComposingText READ englishComposingText NOTIFY englishComposingTextChanged)
    Q_PROPERTY(QStringList pinyinCandidates READ pinyinCandidates NOTIFY pinyinCandidatesChanged)
    Q_PROPERTY(QStringList predictionCandidates READ predictionCandidates NOTIFY predictionCandidatesChanged)
    Q_PROPERTY(QStringList englishCandidates READ englishCandidates NOTIFY englishCandidatesChanged)
    Q_PROPERTY(QStringList t9PinyinInputs READ t9PinyinInputs NOTIFY t9PinyinInputsChanged)
    Q_PROPERTY(QString t9PinyinInput READ t9PinyinInput NOTIFY t9PinyinInputChanged)
    Q_PROPERTY(
        bool temporaryEnglishFullKeyboard READ temporaryEnglishFullKeyboard NOTIFY temporaryEnglishFullKeyboardChanged)
    Q_PROPERTY(double recordingLevel READ recordingLevel NOTIFY recordingLevelChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(int recordingSeconds READ recordingSeconds NOTIFY recordingSecondsChanged)
    Q_PROPERTY(QString voicePreviewText READ voicePreviewText NOTIFY voicePreviewTextChanged)
    Q_PROPERTY(bool voiceStatusIsError READ voiceStatusIsError NOTIFY voiceStatusIsErrorChanged)
    Q_PROPERTY(QVariant activeToolTitle READ activeToolTitle NOTIFY activeToolTitleChanged)
    Q_PROPERTY(QString activeTool READ activeTool NOTIFY activeToolChanged)
    Q_PROPERTY(bool hasIdleInputText READ hasIdleInputText NOTIFY hasIdleInputTextChanged)
    Q_PROPERTY(QStringList phraseTexts READ phraseTexts NOTIFY phraseTextsChanged)
    Q_PROPERTY(QStringList recentHistoryTexts READ recentHistoryTexts NOTIFY recentHistoryTextsChanged)

public:
    // Until the first apply the getters return the defaults of KeyboardUiState: the voice pad as
    // 0, the letters page as 0, a height of 268.
    explicit KeyboardUiBridge(QObject* parent = nullptr);

    // Emits the change signals of exactly the fields that differ.
    void apply(KeyboardUiState state);
    // Refers to the member itself, so the next apply changes what the caller sees; copy it to keep
    // an earlier state.
    const KeyboardUiState& state() const { return state_; }

    // The cast gives the position in the enumeration, the same number
    // KeyboardActionsInvoker::setPadMode accepts: nineGrid reads as 2.
    int padMode() const { return static_cast<int>(state_.padMode); }
    // Uses the same indexes as padMode, but stays a separate value: padMode can read 0 (voice)
    // while this one reads 1 (full).
    int typingPadMode() const { return static_cast<int>(state_.typingPadMode); }
    double keyboardHeight() const { return state_.keyboardHeight; }
    // Letters is 0 and phrases 3, as setKeyboardPage of the invoker expects them.
    int page() const { return static_cast<int>(state_.page); }
    int language() const { return static_cast<int>(state_.language); }
    bool shiftEnabled() const { return state_.shiftEnabled; }
    QString composingText() const { return state_.composingText; }
    QString englishComposingText() const { return state_.englishComposingText; }
    // Qt's lists and strings share their data until one is written to, so returning by value here
    // and below copies no texts.
    QStringList pinyinCandidates() const { return state_.pinyinCandidates; }
    QStringList predictionCandidates() const { return state_.predictionCandidates; }
    QStringList englishCandidates() const { return state_.englishCandidates; }
    QStringList t9PinyinInputs() const { return state_.t9PinyinInputs; }
    QString t9PinyinInput() const { return state_.t9PinyinInput; }
    // Reads the stored flag and does not derive it; whoever builds the state must set it to agree
    // with the two pads and the language.
    bool temporaryEnglishFullKeyboard() const { return state_.temporaryEnglishFullKeyboard; }
    double recordingLevel() const { return state_.recordingLevel; }
    bool isRecording() const { return state_.isRecording; }
    bool isProcessing() const { return state_.isProcessing; }
    int recordingSeconds() const { return state_.recordingSeconds; }
    QString voicePreviewText() const { return state_.voicePreviewText; }
    bool voiceStatusIsError() const { return state_.voiceStatusIsError; }
    // Without a title the variant is invalid, which keeps it apart from a title that is present
    // but empty.
    QVariant activeToolTitle() const { return state_.activeToolTitle ? QVariant(*state_.activeToolTitle) : QVariant(); }
    // Converted from the enumeration value on each read, whereas apply compares the values
    // themselves.
    QString activeTool() const { return activeToolName(state_.activeTool); }
    bool hasIdleInputText() const { return state_.hasIdleInputText; }
    QStringList phraseTexts() const { return state_.phraseTexts; }
    QStringList recentHistoryTexts() const { return state_.recentHistoryTexts; }

signals:
    // The signals carry no value; a binding calls the getter again. Each one must be emitted in
    // apply, so a new field needs its property, getter, signal and comparison together.
    void padModeChanged();
    void typingPadModeChanged();
    void keyboardHeightChanged();
    void pageChanged();
    void languageChanged();
    void shiftEnabledChanged();
    void composingTextChanged();
    void englishComposingTextChanged();
    // Says only that the list differs, not where, so a view using it as a model gets the whole
    // list anew.
    void pinyinCandidatesChanged();
    void predictionCandidatesChanged();
    void englishCandidatesChanged();
    void t9PinyinInputsChanged();
    void t9PinyinInputChanged();
    // Follows the flag alone: a pad change from voice to full with chinese set leaves it false and
    // emits only the pad's signal.
    void temporaryEnglishFullKeyboardChanged();
    void recordingLevelChanged();
    void isRecordingChanged();
    void isProcessingChanged();
    void recordingSecondsChanged();
    void voicePreviewTextChanged();
    void voiceStatusIsErrorChanged();
    void activeToolTitleChanged();
    void activeToolChanged();
    void hasIdleInputTextChanged();
    void phraseTextsChanged();
    void recentHistoryTextsChanged();

private:
    // Static because it works from its argument alone and reads nothing of the bridge's state.
    static QString activeToolName(const std::optional<ToolAction>& tool);

    // The one source for all getters. It is replaced only in apply; a write elsewhere would leave
    // QML bindings with old values, as no signal would follow.
    KeyboardUiState state_;
};

}  // namespace orvane::app::ui
