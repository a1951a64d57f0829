// Forwarding QML's keyboard requests to the current KeyboardActions.
#include "app/ui/state/keyboard_actions_invoker.h"

#include <utility>

#include "app/ui/view_log.h"

namespace orvane::app::ui {
namespace {

template <typename Callback, typename... Args>
void forward(const Callback& callback, Args&&... args) {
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
    forward(actions_.setPadMode, static_cast<MobilePadMode>(mode));
}

void KeyboardActionsInvoker::setKeyboardHeight(double points) { forward(actions_.setKeyboardHeight, points); }

void KeyboardActionsInvoker::setKeyboardPage(int page) {
    if (page < 0 || page >= kKeyboardPageCount) {
        qCWarning(viewLog, "setKeyboardPage: no page %d", page);
        return;
    }
    forward(actions_.setKeyboardPage, static_cast<KeyboardPage>(page));
}

void KeyboardActionsInvoker::setKeyboardLanguage(int language) {
    if (language < 0 || language >= kKeyboardLanguageCount) {
        qCWarning(viewLog, "setKeyboardLanguage: no language %d", language);
        return;
    }
    forward(actions_.setKeyboardLanguage, static_cast<KeyboardLanguage>(language));
}

void KeyboardActionsInvoker::toggleShift() { forward(actions_.toggleShift); }

void KeyboardActionsInvoker::letterKey(const QString& letter) { forward(actions_.letterKey, letter); }

void KeyboardActionsInvoker::space() { forward(actions_.space); }

void KeyboardActionsInvoker::backspace() { forward(actions_.backspace); }

void KeyboardActionsInvoker::enter() { forward(actions_.enter); }

void KeyboardActionsInvoker::token(const QString& text) { forward(actions_.token, text); }

void KeyboardActionsInvoker::insertT9Separator() { forward(actions_.insertT9Separator); }

void KeyboardActionsInvoker::selectT9PinyinInput(const QString& reading) {
    forward(actions_.selectT9PinyinInput, reading);
}

void KeyboardActionsInvoker::commitPinyinCandidate(const QString& candidate) {
    forward(actions_.commitPinyinCandidate, candidate);
}

void KeyboardActionsInvoker::commitEnglishCandidate(const QString& word, const QString& trailingText) {
    forward(actions_.commitEnglishCandidate, word, trailingText);
}

void KeyboardActionsInvoker::clearComposingOrInput() { forward(actions_.clearComposingOrInput); }

void KeyboardActionsInvoker::returnFromAuxiliaryKeyboard() { forward(actions_.returnFromAuxiliaryKeyboard); }

void KeyboardActionsInvoker::startRecording() { forward(actions_.startRecording); }

void KeyboardActionsInvoker::finishRecording() { forward(actions_.finishRecording); }

void KeyboardActionsInvoker::cancelRecording() { forward(actions_.cancelRecording); }

void KeyboardActionsInvoker::deleteVoiceInputCharacter() { forward(actions_.deleteVoiceInputCharacter); }

void KeyboardActionsInvoker::clearVoiceInputText() { forward(actions_.clearVoiceInputText); }

void KeyboardActionsInvoker::openTool(const QString& tool) {
    const std::optional<ToolAction> action = toolActionFromName(tool.toStdString());
    if (!action) {
        qCWarning(viewLog, "openTool: no tool %s", qUtf8Printable(tool));
        return;
    }
    forward(actions_.openTool, *action);
}

void KeyboardActionsInvoker::addPhrase() { forward(actions_.addPhrase); }

void KeyboardActionsInvoker::toggleSuggestedPhrase(const QString& phrase) {
    forward(actions_.toggleSuggestedPhrase, phrase);
}

void KeyboardActionsInvoker::editPhrase(const QString& phrase) { forward(actions_.editPhrase, phrase); }

void KeyboardActionsInvoker::deletePhrase(const QString& phrase) { forward(actions_.deletePhrase, phrase); }

void KeyboardActionsInvoker::movePhraseToTop(const QString& phrase) { forward(actions_.movePhraseToTop, phrase); }

void KeyboardActionsInvoker::closeKeyboardPanel() { forward(actions_.closeKeyboardPanel); }

}  // namespace orvane::app::ui
