// The native components the bridge owns, as small interfaces: the program
// plugs in the real ones as they are built, tests plug in recording fakes.
// Every method runs on the main thread.
#pragma once

#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"
#include "macos/Runner/installer/input_method_installer.h"
#include "macos/Runner/shortcut_preset.h"
#include "macos/Runner/shortcuts/key_code_set.h"
#include "macos/Runner/shortcuts/macos_voice_key_filter.h"
#include "platform/channels/value.h"
#include "platform/events/event_record.h"
#include "platform/events/event_source.h"
#include "platform/workspace/running_applications.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host {

using ActionHandler = std::function<void(const std::string& action)>;
using MapCompletion = std::function<void(channels::ValueMap result)>;

// The floating status capsule.
class VoiceStatusOverlay {
public:
    virtual ~VoiceStatusOverlay() = default;
    // `arguments` is null when the call carried no map.
    virtual bool update(const channels::ValueMap* arguments) = 0;
    virtual void hide() = 0;
    virtual void setActionHandler(ActionHandler handler) = 0;
    // Escape during a dictation: when the capsule shows a start or a
    // recording, it stops accepting Escape, tells its handler
    // "cancelRecording" and answers true; otherwise answers false.
    virtual bool cancelRecordingByEscape() = 0;
};

// Types dictated text into the application that had the focus.
class ExternalTextInserter {
public:
    virtual ~ExternalTextInserter() = default;
    virtual channels::ValueMap insert(const std::string& text) = 0;
    // The application in front when a voice shortcut fired (none: keep what
    // is remembered).
    virtual void rememberTargetApplication(const std::optional<workspace::RunningApplication>& application) = 0;
};

// Installs, enables and selects the input method (the installer library's interface).
using runner::InputMethodInstaller;

// The cloud-clipboard synchroniser.
class CloudClipboardCoordinator {
public:
    using SnapshotHandler = std::function<void(const MacosCloudClipboardState&, const std::vector<MacosCloudClipboardItem>&)>;

    virtual ~CloudClipboardCoordinator() = default;
    virtual void setOnSnapshot(SnapshotHandler handler) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // `arguments` is null when the call carried no map.
    virtual void configure(const channels::ValueMap* arguments) = 0;
    virtual void synchronizeNow() = 0;
    virtual channels::ValueMap librarySnapshot() = 0;
    virtual const std::vector<MacosCloudClipboardItem>& items() const = 0;
    virtual bool copyToPasteboard(const MacosCloudClipboardItem& item) = 0;
};

// The status-bar item and its menu.
class StatusMenuController {
public:
    using ItemSelectionHandler = std::function<void(const MacosCloudClipboardItem&)>;

    virtual ~StatusMenuController() = default;
    virtual bool update(const channels::ValueMap* arguments) = 0;
    virtual void setActionHandler(ActionHandler handler) = 0;
    virtual void setCloudClipboardSelectionHandler(ItemSelectionHandler handler) = 0;
    virtual void updateCloudClipboard(const MacosCloudClipboardState& state,
                                      const std::vector<MacosCloudClipboardItem>& items) = 0;
};

// On-device translation. The completion is called once, now or later on the
// main thread.
class LocalTranslator {
public:
    virtual ~LocalTranslator() = default;
    virtual void translate(const channels::ValueMap& arguments, MapCompletion completion) = 0;
};

// The system's text replacements.
class SystemPhraseStore {
public:
    virtual ~SystemPhraseStore() = default;
    virtual channels::ValueMap snapshot() = 0;
    virtual channels::ValueMap add(const channels::ValueMap& arguments) = 0;
};

// The key and mouse watching behind the voice shortcuts: the event tap and
// the four monitors, whose handles serve only for removal here.
class ShortcutMonitors {
public:
    struct Handlers {
        // The tap's judgement of a key event.
        std::function<events::Delivery(const events::EventRecord&)> tapKeyEvent;
        // Key matching for the key monitors: a handled event is dropped.
        std::function<ShortcutHandling(const events::EventRecord&)> keyEvent;
        std::function<void(const events::EventRecord&)> mouseEvent;
        // Swallowed keys and held modifiers are to be forgotten.
        std::function<void()> forgetHeldKeys;
    };

    virtual ~ShortcutMonitors() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    // Installs whatever is missing; the tap and the global key monitor only
    // when `trusted`.
    virtual void installIfNeeded(bool trusted) = 0;
    virtual void removeAll() = 0;
    virtual void removeGlobalKeyMonitorAndTap() = 0;
    virtual bool hasEventTap() const = 0;
    virtual bool isEventTapValid() const = 0;
    virtual bool isEventTapEnabled() const = 0;
    // Enables the tap again and forgets swallowed keys and held modifiers.
    virtual void reenableEventTap() = 0;
    virtual void removeEventTap() = 0;
    virtual bool hasGlobalKeyMonitor() const = 0;
    // This application and its key window, as the watching sees them.
    virtual bool isApplicationActive() const = 0;
    virtual void closeKeyWindow() = 0;
};

// The recording of a new shortcut.
class ShortcutCapture {
public:
    struct Handlers {
        // Each newly recorded combination.
        std::function<void(const ShortcutPreset&)> recorded;
        // Escape was pressed: the capture is to be cancelled.
        std::function<void()> escape;
    };

    virtual ~ShortcutCapture() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    // Installs the capture's tap and monitor; false when the tap cannot be made.
    virtual bool begin() = 0;
    // The shortcut recorded so far, if any.
    virtual std::optional<ShortcutPreset> draft() const = 0;
    // The modifier keys held as the capture tracked them.
    virtual KeyCodeSet heldModifierKeyCodes() const = 0;
    // Removes the capture's tap and monitor and forgets the draft.
    virtual void end() = 0;
};

}  // namespace orvane::host
