// KeyboardActions for QML: one invokable per callback, forwarding to the
// record of the latest state.
#pragma once

#include "app/ui/state/keyboard_actions.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Pads, pages and languages are passed as indexes, tools by value name; one
// out of range is a fault of the view: logged, nothing called.
//
// Thread use: the GUI thread.
class KeyboardActionsInvoker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The keyboard actions come from the bridge")

public:
    // The bridge's member, which outlives this object.
    explicit KeyboardActionsInvoker(const KeyboardActions& actions, QObject* parent = nullptr);

    Q_INVOKABLE void setPadMode(int mode);
    Q_INVOKABLE void setKeyboardHeight(double points);
    Q_INVOKABLE void setKeyboardPage(int page);
    Q_INVOKABLE void setKeyboardLanguage(int language);
    Q_INVOKABLE void toggleShift();
    Q_INVOKABLE void letterKey(const QString& letter);
    Q_INVOKABLE void space();
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void enter();
    Q_INVOKABLE void token(const QString& text);
    Q_INVOKABLE void insertT9Separator();
    Q_INVOKABLE void selectT9PinyinInput(const QString& reading);
    Q_INVOKABLE void commitPinyinCandidate(const QString& candidate);
    Q_INVOKABLE void commitEnglishCandidate(const QString& word, const QString& trailingText = {});
    Q_INVOKABLE void clearComposingOrInput();
    Q_INVOKABLE void returnFromAuxiliaryKeyboard();
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void finishRecording();
    Q_INVOKABLE void cancelRecording();
    Q_INVOKABLE void deleteVoiceInputCharacter();
    Q_INVOKABLE void clearVoiceInputText();
    Q_INVOKABLE void openTool(const QString& tool);
    Q_INVOKABLE void addPhrase();
    Q_INVOKABLE void toggleSuggestedPhrase(const QString& phrase);
    Q_INVOKABLE void editPhrase(const QString& phrase);
    Q_INVOKABLE void deletePhrase(const QString& phrase);
    Q_INVOKABLE void movePhraseToTop(const QString& phrase);
    Q_INVOKABLE void closeKeyboardPanel();

private:
    const KeyboardActions& actions_;
};

}  // namespace orvane::app::ui
