// Matching events against the registered voice shortcuts.
#include "macos/Runner/shortcuts/voice_shortcut_matcher.h"

#include "macos/Runner/shortcuts/shortcut_modifiers.h"

namespace orvane::host {
namespace {

using events::EventRecord;
using events::EventType;

// A tap event passes the key filter first, and only what the filter does not settle itself reaches
// handleShortcutKeyEvent(). There the close-window chord and Escape come first, then the capture
// and repeat checks, the modifier bookkeeping, the activation block and last the search through
// the shortcuts. Mouse events skip the filter but share the block and the set of held modifier
// keys, which key events alone keep up to date.
constexpr std::uint64_t kCommandOnly = kCommandFlag;

bool isCloseWindowChord(const EventRecord& event) {
    const auto& characters = event.charactersIgnoringModifiers;
    // Compared by character, so the chord follows the keyboard layout. The flags must equal
    // Command exactly: with Shift added it no longer matches.
    return characters.size() == 1 && (characters[0] == u'w' || characters[0] == u'W') &&
           event.deviceIndependentFlags().raw() == kCommandOnly;
}

}  // namespace

bool isModifierRelease(std::uint16_t keyCode, std::uint64_t modifierFlags, std::uint64_t keyFlag,
                       const KeyCodeSet& held) {
    // The first change of this key counts as the press and the next as the release, whatever the
    // flag says. A stale entry in `held` would therefore turn the next press into a release.
    if (keyCode == kFunctionKeyCode) return held.contains(keyCode);
    return (modifierFlags & keyFlag) == 0;
}

std::uint64_t flagsWithPhysicalFunction(std::uint64_t modifierFlags, const KeyCodeSet& held) {
    // Left arrow (123) carrying only the function flag folds to mask 0 when Fn is up, so it can
    // match a shortcut without modifiers.
    return held.contains(kFunctionKeyCode) ? modifierFlags : modifierFlags & ~kFunctionFlag;
}

events::Delivery VoiceShortcutMatcher::handleVoiceShortcutEvent(const EventRecord& event) {
    // Asked ahead of the filter, so even a key being swallowed goes on during a capture.
    if (hooks_.capturePending()) return events::Delivery::passOn;
    return keyFilter_.consumes(event, [this](const EventRecord& judged) { return handleShortcutKeyEvent(judged); });
}

ShortcutHandling VoiceShortcutMatcher::handleShortcutKeyEvent(const EventRecord& event) {
    constexpr ShortcutHandling notHandled = ShortcutHandling::notHandled;
    const bool keyDown = event.type == EventType::keyDown;
    if (keyDown && hooks_.isApplicationActive() && isCloseWindowChord(event)) {
        hooks_.closeKeyWindow();
        return notHandled;
    }
    // The hook acts as well as answers, so it must stay behind the key tests. When it declines,
    // Escape goes on to matching like any other key.
    if (keyDown && event.keyCode == kEscapeKeyCode && hooks_.cancelRecordingByEscape()) return ShortcutHandling::handled;
    if (hooks_.capturePending() || (keyDown && event.isRepeat)) return notHandled;
    if (event.type == EventType::flagsChanged) {
        // Runs before the activation block is checked, so a modifier pressed during the block is
        // still known as held afterwards.
        if (!handleModifierChange(event)) return notHandled;
    } else if (!keyDown) {
        return notHandled;
    }
    if (activationBlocked()) return notHandled;
    // A modifier key's own flag is part of the mask: right Option alone arrives as key 61 with
    // mask 0x800, and the shortcut must hold both values to match.
    const std::uint32_t mask = foldedModifiers(event);
    for (const ShortcutPreset& shortcut : shortcuts_) {
        if (shortcut.triggerType != kKeyboardTrigger || shortcut.keyCode != event.keyCode ||
            shortcut.modifiers != mask) {
            continue;
        }
        // The first match ends the search, so of two equal shortcuts only the earlier one fires.
        hooks_.activate(shortcut);
        return ShortcutHandling::handled;
    }
    return notHandled;
}

// Answers whether the change pressed a modifier key, which then goes on to matching.
bool VoiceShortcutMatcher::handleModifierChange(const EventRecord& event) {
    const auto flag = modifierFlag(event.keyCode);
    if (!flag) return false;
    if (isModifierRelease(event.keyCode, event.modifierFlags.raw(), *flag, pressedModifierKeyCodes_)) {
        pressedModifierKeyCodes_.erase(event.keyCode);
        return false;
    }
    pressedModifierKeyCodes_.insert(event.keyCode);
    return true;
}

std::uint32_t VoiceShortcutMatcher::foldedModifiers(const EventRecord& event) const {
    return carbonModifiers(flagsWithPhysicalFunction(event.modifierFlags.raw(), pressedModifierKeyCodes_));
}

void VoiceShortcutMatcher::handleShortcutMouseEvent(const EventRecord& event) {
    if (hooks_.capturePending() || activationBlocked()) return;
    const std::uint32_t mask = foldedModifiers(event);
    for (const ShortcutPreset& shortcut : shortcuts_) {
        if (shortcut.triggerType == kMouseTrigger && shortcut.mouseButton == event.buttonNumber &&
            shortcut.modifiers == mask) {
            hooks_.activate(shortcut);
            return;
        }
    }
}

void VoiceShortcutMatcher::forgetHeldKeys() {
    keyFilter_.clear();
    pressedModifierKeyCodes_.clear();
}

}  // namespace orvane::host
