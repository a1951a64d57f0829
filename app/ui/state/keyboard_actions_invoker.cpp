// Forwarding QML's keyboard requests to the current KeyboardActions.
#include "app/ui/state/keyboard_actions_invoker.h"

#include <utility>

#include "app/ui/view_log.h"

namespace orvane::app::ui {
namespace {

template <typename Callback, typename... Args>
void forwardKeyboardAction(const Callback& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace

KeyboardActionsInvoker::KeyboardActionsInvoker(const KeyboardActions& actions, QObject* parent)
    : QObject(parent), actions_(actions) {}

void KeyboardActionsInvoker::setPadMode(int mode) {
    if (mode < 0 || mode >= kMobilePadModeCount) {
        qCWarning(viewLog, "setPadMode: no pad %d", mode);
        return;
    }
    forwardKeyboardAction(actions_.setPadMode, static_cast<MobilePadMode>(mode));
}

void KeyboardActionsInvoker::setKeyboardHeight(double points) { forwardKeyboardAction(actions_.setKeyboardHeight, points); }

void KeyboardActionsInvoker::setKeyboardPage(int page) {
    if (page < 0 || page >= kKeyboardPageCount) {
        qCWarning(viewLog, "setKeyboardPage: no page %d", page);
        return;
    }
    forwardKeyboardAction(actions_.setKeyboardPage, static_cast<KeyboardPage>(page));
}

void KeyboardActionsInvoker::setKeyboardLanguage(int language) {
    if (language < 0 || language >= kKeyboardLanguageCount) {
        qCWarning(viewLog, "setKeyboardLanguage: no language %d", language);
        return;
    }
    forwardKeyboardAction(actions_.setKeyboardLanguage, static_cast<KeyboardLanguage>(language));
}

void KeyboardActionsInvoker::toggleShift() { forwardKeyboardAction(actions_.toggleShift); }

void KeyboardActionsInvoker::letterKey(const QString& letter) { forwardKeyboardAction(actions_.letterKey, letter); }

void KeyboardActionsInvoker::space() { forwardKeyboardAction(actions_.space); }

void KeyboardActionsInvoker::backspace() { forwardKeyboardAction(actions_.backspace); }

void KeyboardActionsInvoker::enter() { forwardKeyboardAction(actions_.enter); }

void KeyboardActionsInvoker::token(const QString& text) { forwardKeyboardAction(actions_.token, text); }

void KeyboardActionsInvoker::insertT9Separator() { forwardKeyboardAction(actions_.insertT9Separator); }

void KeyboardActionsInvoker::selectT9PinyinInput(const QString& reading) {
    forwardKeyboardAction(actions_.selectT9PinyinInput, reading);
}

void KeyboardActionsInvoker::commitPinyinCandidate(const QString& candidate) {
    forwardKeyboardAction(actions_.commitPinyinCandidate, candidate);
}

void KeyboardActionsInvoker::commitEnglishCandidate(const QString& word, const QString& trailingText) {
    forwardKeyboardAction(actions_.commitEnglishCandidate, word, trailingText);
}

void KeyboardActionsInvoker::clearComposingOrInput() { forwardKeyboardAction(actions_.clearComposingOrInput); }

void KeyboardActionsInvoker::returnFromAuxiliaryKeyboard() { forwardKeyboardAction(actions_.returnFromAuxiliaryKeyboard); }

void KeyboardActionsInvoker::startRecording() { forwardKeyboardAction(actions_.startRecording); }

void KeyboardActionsInvoker::finishRecording() { forwardKeyboardAction(actions_.finishRecording); }

void KeyboardActionsInvoker::cancelRecording() { forwardKeyboardAction(actions_.cancelRecording); }

void KeyboardActionsInvoker::deleteVoiceInputCharacter() { forwardKeyboardAction(actions_.deleteVoiceInputCharacter); }

void KeyboardActionsInvoker::clearVoiceInputText() { forwardKeyboardAction(actions_.clearVoiceInputText); }

void KeyboardActionsInvoker::openTool(const QString& tool) {
    const std::optional<ToolAction> action = toolActionFromName(tool.toStdString());
    if (!action) {
        qCWarning(viewLog, "openTool: no tool %s", qUtf8Printable(tool));
        return;
    }
    forwardKeyboardAction(actions_.openTool, *action);
}

void KeyboardActionsInvoker::addPhrase() { forwardKeyboardAction(actions_.addPhrase); }

void KeyboardActionsInvoker::toggleSuggestedPhrase(const QString& phrase) {
    forwardKeyboardAction(actions_.toggleSuggestedPhrase, phrase);
}

void KeyboardActionsInvoker::editPhrase(const QString& phrase) { forwardKeyboardAction(actions_.editPhrase, phrase); }

void KeyboardActionsInvoker::deletePhrase(const QString& phrase) { forwardKeyboardAction(actions_.deletePhrase, phrase); }

void KeyboardActionsInvoker::movePhraseToTop(const QString& phrase) { forwardKeyboardAction(actions_.movePhraseToTop, phrase); }

void KeyboardActionsInvoker::closeKeyboardPanel() { forwardKeyboardAction(actions_.closeKeyboardPanel); }

}  // namespace orvane::app::ui
