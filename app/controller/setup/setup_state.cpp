// The setup's transitions and the checks of its invariants.
#include "app/controller/setup/setup_state.h"

#include "app/controller/controller_log.h"

#include <cassert>
#include <utility>

namespace orvane::app::controller {

// Changes the setup's fields through named transitions: start-up loads or resets them, the guides'
// flags flip, the shortcut list is replaced together with its registered flag, and a capture
// opens, previews, is answered and closes. A set editing id is what marks a capture as open; label
// and candidate depend on it. Transitions that touch the list or the capture end in the invariant
// check, so callers must pass a normalised list and open a capture before previewing or answering
// it.
void SetupState::restored(StoredSetup stored) {
    needsOhosVoiceSetup_ = false;
    ohosVoiceSetupGuideDismissible_ = false;
    ohosFullExperienceConfirmed_ = true;
    needsMacosVoiceSetup_ = stored.needsSetupGuide;
    macosInputMethodSetupState_ = stored.inputMethod;
    macosPinyinInputScheme_ = std::move(stored.pinyinInputScheme);
    macosInputPreferences_ = std::move(stored.inputPreferences);
    macosAccessibilityGranted_ = stored.accessibilityGranted;
    macosMicrophoneGranted_ = stored.microphoneGranted;
    macosVoiceShortcuts_ = std::move(stored.shortcuts);
    macosVoiceShortcutsRegistered_ = false;
    closeCapture();
    checkInvariants();
}

void SetupState::defaultsRestored() {
    needsOhosVoiceSetup_ = false;
    needsMacosVoiceSetup_ = false;
    macosInputMethodSetupState_ = MacosInputMethodSetupState{};
    macosPinyinInputScheme_ = "full_pinyin";
    macosInputPreferences_ = MacosInputPreferences{};
    macosAccessibilityGranted_ = false;
    macosMicrophoneGranted_ = false;
    // The preset stands in for an empty list, which the invariant check would reject.
    macosVoiceShortcuts_ = {MacosVoiceShortcutConfig::fromPreset()};
    macosVoiceShortcutsRegistered_ = false;
    closeCapture();
    checkInvariants();
}

// ---- The guides ----

// Each change of the guide's need is logged: the one line a report needs to
// see why the guide came or went.
void SetupState::macosGuideOpened() {
    if (!needsMacosVoiceSetup_) kControllerLog.debug("setup guide: needed");
    needsMacosVoiceSetup_ = true;
}

void SetupState::macosGuideClosed() {
    if (needsMacosVoiceSetup_) kControllerLog.debug("setup guide: done");
    needsMacosVoiceSetup_ = false;
}

void SetupState::ohosGuideClosed() {
    needsOhosVoiceSetup_ = false;
    ohosVoiceSetupGuideDismissible_ = false;
}

// ---- The shortcuts ----

void SetupState::registrationAnswered(std::vector<MacosVoiceShortcutConfig> normalized, bool registered) {
    // List and flag change together, so the flag speaks of the list now held, also when the host
    // refused it.
    macosVoiceShortcuts_ = std::move(normalized);
    macosVoiceShortcutsRegistered_ = registered;
    checkInvariants();
}

void SetupState::shortcutsChanged(std::vector<MacosVoiceShortcutConfig> normalized) {
    macosVoiceShortcuts_ = std::move(normalized);
    macosVoiceShortcutsRegistered_ = false;
    // Comes last so that its invariant check sees the new list, and so that the candidate does not
    // outlive the change it led to.
    captureClosed();
}

// ---- The capture ----

void SetupState::captureOpened(std::string key) {
    // With NDEBUG this check is gone and a second open would overwrite the first key, so callers
    // test for an open capture beforehand.
    assert(!editingMacosVoiceShortcutId_ && "a shortcut capture opened over another");
    kControllerLog.debug("shortcut capture: open");
    editingMacosVoiceShortcutId_ = std::move(key);
    macosShortcutCaptureLabel_.clear();
    capturedMacosVoiceShortcut_.reset();
    checkInvariants();
}

void SetupState::capturePreviewed(std::string label, std::optional<MacosVoiceShortcutConfig> candidate) {
    assert(editingMacosVoiceShortcutId_ && "a shortcut preview without an open capture");
    macosShortcutCaptureLabel_ = std::move(label);
    // An empty candidate replaces an earlier one: a valid combination followed by a taken one
    // leaves nothing to confirm.
    capturedMacosVoiceShortcut_ = std::move(candidate);
    checkInvariants();
}

void SetupState::captureLabelShown(std::string label) {
    assert(editingMacosVoiceShortcutId_ && "a shortcut preview without an open capture");
    macosShortcutCaptureLabel_ = std::move(label);
    checkInvariants();
}

void SetupState::captureAnswered(MacosVoiceShortcutConfig candidate) {
    assert(editingMacosVoiceShortcutId_ && "a captured shortcut without an open capture");
    // The label is copied before the move below, which may leave the candidate's strings empty.
    macosShortcutCaptureLabel_ = candidate.label;
    capturedMacosVoiceShortcut_ = std::move(candidate);
    checkInvariants();
}

void SetupState::captureClosed() {
    // Closing with no capture open is allowed and logs nothing; shortcutsChanged relies on this.
    if (editingMacosVoiceShortcutId_) kControllerLog.debug("shortcut capture: closed");
    closeCapture();
    checkInvariants();
}

void SetupState::closeCapture() {
    // The three fields are reset together, as a label or candidate without the id breaks the
    // invariant.
    editingMacosVoiceShortcutId_.reset();
    macosShortcutCaptureLabel_.clear();
    capturedMacosVoiceShortcut_.reset();
}

void SetupState::checkInvariants() const {
    // The empty test must come first, because front() on an empty vector is undefined.
    assert(!macosVoiceShortcuts_.empty() && macosVoiceShortcuts_.front().id == MacosVoiceShortcutConfig::kPrimaryId &&
           "a shortcut list that is not normalised");
    assert((editingMacosVoiceShortcutId_ || (macosShortcutCaptureLabel_.empty() && !capturedMacosVoiceShortcut_)) &&
           "a captured shortcut without an open capture");
}

}  // namespace orvane::app::controller
