// The controller base's defaults and the framework's fixed marking attributes.
#include "platform/input_method_kit/input_controller.h"

#include "platform/input_method_kit/server.h"

namespace orvane::imk {

std::optional<BaseInitialization> SessionStart::initializeBase() const {
    // The server is asked on every call and nothing is cached. On success the client is passed on
    // as a weak reference, so a controller never keeps its client alive.
    if (server_.baseInitializer() == BaseInitializer::refuses) return std::nullopt;
    return BaseInitialization(server_, client_.textInputClient());
}

const TextAttributes& InputController::selectedRawTextAttributes() {
    // What the platform draws selected raw text with: a thick underline in
    // the marked-text colour, the clause as one segment.
    static const TextAttributes kAttributes{
        {"NSMarkedClauseSegment", "0"},
        {"NSUnderline", "2"},
        {"NSUnderlineColor", "markedTextColor"},
    };
    // The table is built on the first call and shared by all later ones, so the reference stays
    // good until the program ends.
    return kAttributes;
}

std::optional<TextAttributes> InputController::markForStyle(int style, Range) const {
    constexpr int kSelectedRawText = 3;
    if (style != kSelectedRawText) return std::nullopt;
    // The optional holds a copy, so a caller may change its attributes without touching the shared
    // table. The range plays no part in the answer.
    return selectedRawTextAttributes();
}

void InputController::activateServer(const Sender&) {}
void InputController::deactivateServer(const Sender&) {}
void InputController::commitComposition(const Sender&) {}
std::u16string InputController::composedString(const Sender&) { return {}; }
std::u16string InputController::originalString(const Sender&) { return {}; }
// ClientSession::handleEvent checks this mask before forwarding, so a controller that wants other
// event types must override this method as well as handleEvent.
EventMask InputController::recognizedEvents(const Sender&) { return maskOf(EventType::keyDown); }
// ClientSession::handleEvent turns passedOn into false, which leaves the key to the application.
KeyHandling InputController::handleEvent(const KeyEvent&, const Sender&) { return KeyHandling::passedOn; }
// An empty menu, as distinct from the nullopt a session without a controller answers.
Menu InputController::menu() { return {}; }

// These do nothing, so a controller overrides only the actions it supports and the others are
// silently ignored.
void InputController::useFullPinyin(const Sender&) {}
void InputController::useFlypy(const Sender&) {}
void InputController::useNaturalDoublePinyin(const Sender&) {}
void InputController::useMicrosoftDoublePinyin(const Sender&) {}
void InputController::toggleInputLanguageFromMenu(const Sender&) {}
void InputController::toggleChinesePunctuationFromMenu(const Sender&) {}
void InputController::clearPinyinLearning(const Sender&) {}
void InputController::openOrvaneSettings(const Sender&) {}

// Not virtual itself: a controller changes behaviour by overriding the single actions. A new
// MenuAction needs its own case here, because without a default label an unlisted value falls
// through the switch and has no effect.
void InputController::performMenuAction(MenuAction action, const Sender& sender) {
    switch (action) {
        case MenuAction::useFullPinyin: return useFullPinyin(sender);
        case MenuAction::useFlypy: return useFlypy(sender);
        case MenuAction::useNaturalDoublePinyin: return useNaturalDoublePinyin(sender);
        case MenuAction::useMicrosoftDoublePinyin: return useMicrosoftDoublePinyin(sender);
        case MenuAction::toggleInputLanguageFromMenu: return toggleInputLanguageFromMenu(sender);
        case MenuAction::toggleChinesePunctuationFromMenu: return toggleChinesePunctuationFromMenu(sender);
        case MenuAction::clearPinyinLearning: return clearPinyinLearning(sender);
        case MenuAction::openOrvaneSettings: return openOrvaneSettings(sender);
    }
}

}  // namespace orvane::imk
