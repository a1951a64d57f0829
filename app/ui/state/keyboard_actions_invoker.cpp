// Forwarding QML's keyboard requests to the current KeyboardActions.
#include "app/ui/state/keyboard_actions_invoker.h"

#include <utility>

#include "app/ui/state/call_if_bound.h"
#include "app/ui/view_log.h"

namespace orvane::app::ui {

// Passes each call from QML on to the callback of the same name in the KeyboardActions record. The
// record is held by reference, so a callback replaced in it is used from the next call on, with
// nothing to rebind here. Pad, page and language indexes and tool names are turned into
// enumeration values first; one that fits no value is logged and the call ends before the callback
// is reached. Texts and the height go on as they came. No state is kept between calls.
KeyboardActionsInvoker::KeyboardActionsInvoker(const KeyboardActions& actions, QObject* parent)
    : QObject(parent), actions_(actions) {}

void KeyboardActionsInvoker::setPadMode(int mode) {
    // static_cast checks no range, so the test must come before it: with six pads, 0 to 5 pass,
    // while -1 and 6 are logged and dropped.
    if (mode < 0 || mode >= kMobilePadModeCount) {
        qCWarning(viewLog, "setPadMode: no pad %d", mode);
        return;
    }
    // The index is the declaration order, so 2 arrives as nineGrid; reordering the enumeration
    // changes what a view's number means.
    callIfBound(actions_.setPadMode, static_cast<MobilePadMode>(mode));
}

void KeyboardActionsInvoker::setKeyboardHeight(double points) { callIfBound(actions_.setKeyboardHeight, points); }

void KeyboardActionsInvoker::setKeyboardPage(int page) {
    // Four pages: 3 is phrases, 4 is refused. The bound follows kKeyboardPageCount, which has to
    // grow together with the enumeration.
    if (page < 0 || page >= kKeyboardPageCount) {
        qCWarning(viewLog, "setKeyboardPage: no page %d", page);
        return;
    }
    callIfBound(actions_.setKeyboardPage, static_cast<KeyboardPage>(page));
}

void KeyboardActionsInvoker::setKeyboardLanguage(int language) {
    // Only 0 (chinese) and 1 (english) reach the cast below.
    if (language < 0 || language >= kKeyboardLanguageCount) {
        qCWarning(viewLog, "setKeyboardLanguage: no language %d", language);
        return;
    }
    callIfBound(actions_.setKeyboardLanguage, static_cast<KeyboardLanguage>(language));
}

void KeyboardActionsInvoker::toggleShift() { callIfBound(actions_.toggleShift); }

void KeyboardActionsInvoker::letterKey(const QString& letter) { callIfBound(actions_.letterKey, letter); }

void KeyboardActionsInvoker::space() { callIfBound(actions_.space); }

void KeyboardActionsInvoker::backspace() { callIfBound(actions_.backspace); }

void KeyboardActionsInvoker::enter() { callIfBound(actions_.enter); }

void KeyboardActionsInvoker::token(const QString& text) { callIfBound(actions_.token, text); }

void KeyboardActionsInvoker::insertT9Separator() { callIfBound(actions_.insertT9Separator); }

void KeyboardActionsInvoker::selectT9PinyinInput(const QString& reading) {
    callIfBound(actions_.selectT9PinyinInput, reading);
}

void KeyboardActionsInvoker::commitPinyinCandidate(const QString& candidate) {
    callIfBound(actions_.commitPinyinCandidate, candidate);
}

// Both texts are passed every time; when QML gives only the word, the default argument in the
// header supplies an empty trailing text.
void KeyboardActionsInvoker::commitEnglishCandidate(const QString& word, const QString& trailingText) {
    callIfBound(actions_.commitEnglishCandidate, word, trailingText);
}

void KeyboardActionsInvoker::clearComposingOrInput() { callIfBound(actions_.clearComposingOrInput); }

void KeyboardActionsInvoker::returnFromAuxiliaryKeyboard() { callIfBound(actions_.returnFromAuxiliaryKeyboard); }

void KeyboardActionsInvoker::startRecording() { callIfBound(actions_.startRecording); }

void KeyboardActionsInvoker::finishRecording() { callIfBound(actions_.finishRecording); }

void KeyboardActionsInvoker::cancelRecording() { callIfBound(actions_.cancelRecording); }

void KeyboardActionsInvoker::deleteVoiceInputCharacter() { callIfBound(actions_.deleteVoiceInputCharacter); }

void KeyboardActionsInvoker::clearVoiceInputText() { callIfBound(actions_.clearVoiceInputText); }

void KeyboardActionsInvoker::openTool(const QString& tool) {
    // Tools travel by name, so this is a lookup and not a cast; the result is empty for an unknown
    // name and must be tested before it is dereferenced.
    const std::optional<ToolAction> action = toolActionFromName(tool.toStdString());
    if (!action) {
        qCWarning(viewLog, "openTool: no tool %s", qUtf8Printable(tool));
        return;
    }
    callIfBound(actions_.openTool, *action);
}

void KeyboardActionsInvoker::addPhrase() { callIfBound(actions_.addPhrase); }

void KeyboardActionsInvoker::toggleSuggestedPhrase(const QString& phrase) {
    callIfBound(actions_.toggleSuggestedPhrase, phrase);
}

void KeyboardActionsInvoker::editPhrase(const QString& phrase) { callIfBound(actions_.editPhrase, phrase); }

void KeyboardActionsInvoker::deletePhrase(const QString& phrase) { callIfBound(actions_.deletePhrase, phrase); }

void KeyboardActionsInvoker::movePhraseToTop(const QString& phrase) { callIfBound(actions_.movePhraseToTop, phrase); }

void KeyboardActionsInvoker::closeKeyboardPanel() { callIfBound(actions_.closeKeyboardPanel); }

}  // namespace orvane::app::ui
