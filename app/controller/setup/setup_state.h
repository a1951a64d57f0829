// What makes voice typing usable on this machine, as the controller last
// learnt it: whether the setup guide is needed (desktop and phone), the input
// method's installation, scheme and options, the two permissions, the voice
// shortcuts with their registration, and the capture of a new or changed
// shortcut. Its fields change only through the named transitions below; the
// other parts and the view assembly read them.
//
// Invariants (checked after every transition in builds without NDEBUG):
// - the shortcut list is normalised: never empty, the primary one first;
// - a captured shortcut and the capture's label exist only while a capture
//   is open, and one capture is open at a time.
// A list the user changed counts as unregistered until the host answers for
// it.
#pragma once

#include "app/macos_input_method_setup_state.h"
#include "app/macos_input_preferences.h"
#include "app/macos_voice_shortcut_config.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

// What start-up read from the store and the host.
struct StoredSetup {
    bool needsSetupGuide = false;
    MacosInputMethodSetupState inputMethod;
    std::string pinyinInputScheme;
    MacosInputPreferences inputPreferences;
    bool accessibilityGranted = false;
    bool microphoneGranted = false;
    std::vector<MacosVoiceShortcutConfig> shortcuts;  // normalised
};

// Thread use: the main thread.
class SetupState {
public:
    // ---- Reads ----
    bool needsMacosVoiceSetup() const { return needsMacosVoiceSetup_; }
    bool needsOhosVoiceSetup() const { return needsOhosVoiceSetup_; }
    bool ohosVoiceSetupGuideDismissible() const { return ohosVoiceSetupGuideDismissible_; }
    bool ohosFullExperienceConfirmed() const { return ohosFullExperienceConfirmed_; }

    const MacosInputMethodSetupState& macosInputMethodSetupState() const { return macosInputMethodSetupState_; }
    const std::string& macosPinyinInputScheme() const { return macosPinyinInputScheme_; }
    const MacosInputPreferences& macosInputPreferences() const { return macosInputPreferences_; }

    bool macosAccessibilityGranted() const { return macosAccessibilityGranted_; }
    bool macosMicrophoneGranted() const { return macosMicrophoneGranted_; }

    const std::vector<MacosVoiceShortcutConfig>& macosVoiceShortcuts() const { return macosVoiceShortcuts_; }
    bool macosVoiceShortcutsRegistered() const { return macosVoiceShortcutsRegistered_; }

    // The capture's key: a stored shortcut's id, or the key of a new one.
    const std::optional<std::string>& editingMacosVoiceShortcutId() const { return editingMacosVoiceShortcutId_; }
    const std::string& macosShortcutCaptureLabel() const { return macosShortcutCaptureLabel_; }
    const std::optional<MacosVoiceShortcutConfig>& capturedMacosVoiceShortcut() const {
        return capturedMacosVoiceShortcut_;
    }

    // ---- Start-up ----
    // The stored and host values; the phone's guide is never needed here,
    // nothing is registered yet and no capture is open.
    void restored(StoredSetup stored);
    // The defaults after a failed load.
    void defaultsRestored();

    // ---- The guides ----
    void macosGuideOpened();
    void macosGuideClosed();
    void ohosGuideClosed();
    void ohosFullExperienceConfirmedByUser() { ohosFullExperienceConfirmed_ = true; }

    // ---- The input method ----
    void inputMethodRead(MacosInputMethodSetupState state) { macosInputMethodSetupState_ = state; }
    void pinyinSchemeChanged(std::string scheme) { macosPinyinInputScheme_ = std::move(scheme); }
    void inputPreferencesChanged(MacosInputPreferences preferences) { macosInputPreferences_ = std::move(preferences); }

    // ---- The permissions, as last read or answered ----
    void accessibilityRead(bool granted) { macosAccessibilityGranted_ = granted; }
    void microphoneRead(bool granted) { macosMicrophoneGranted_ = granted; }

    // ---- The shortcuts ----
    // The host answered the registration of `normalized`.
    void registrationAnswered(std::vector<MacosVoiceShortcutConfig> normalized, bool registered);
    // The registration failed; the list stays.
    void registrationFailed() { macosVoiceShortcutsRegistered_ = false; }
    // The user's change to the list, saved and still to register; it closes
    // the capture.
    void shortcutsChanged(std::vector<MacosVoiceShortcutConfig> normalized);

    // ---- The capture ----
    void captureOpened(std::string key);
    // The host's preview: its label, and the candidate unless it is taken.
    void capturePreviewed(std::string label, std::optional<MacosVoiceShortcutConfig> candidate);
    // A preview the host sent as bare text.
    void captureLabelShown(std::string label);
    // The host's final answer, to confirm or cancel.
    void captureAnswered(MacosVoiceShortcutConfig candidate);
    void captureClosed();

private:
    void closeCapture();
    void checkInvariants() const;

    bool needsMacosVoiceSetup_ = false;
    bool needsOhosVoiceSetup_ = false;
    bool ohosVoiceSetupGuideDismissible_ = false;
    bool ohosFullExperienceConfirmed_ = false;

    MacosInputMethodSetupState macosInputMethodSetupState_;
    std::string macosPinyinInputScheme_ = "full_pinyin";
    MacosInputPreferences macosInputPreferences_;

    bool macosAccessibilityGranted_ = false;
    bool macosMicrophoneGranted_ = false;

    std::vector<MacosVoiceShortcutConfig> macosVoiceShortcuts_{MacosVoiceShortcutConfig::fromPreset()};
    bool macosVoiceShortcutsRegistered_ = false;  // for the list held

    std::optional<std::string> editingMacosVoiceShortcutId_;  // none: no capture open
    std::string macosShortcutCaptureLabel_;
    std::optional<MacosVoiceShortcutConfig> capturedMacosVoiceShortcut_;
};

}  // namespace orvane::app::controller
