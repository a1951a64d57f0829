// The bridge's construction, teardown and dispatch of the four channels.
#include "macos/Runner/macos_integration_bridge.h"

#include "macos/Runner/audio_input_devices.h"
#include "macos/Runner/clipboard_content_writer.h"
#include "macos/Runner/device_info.h"
#include "macos/Runner/installer/input_method_channel_methods.h"
#include "macos/Runner/settings_openers.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_clipboard_channel.h"
#include "platform/channels/method_dispatcher.h"

namespace orvane::host {
namespace {

using channels::MethodCall;
using channels::MethodResponder;
using channels::NoArguments;
using channels::Value;
using channels::ValueMap;
namespace im = channels::input_method;
namespace sc = channels::macos_shortcuts;
namespace cb = channels::macos_clipboard;

// A method whose arguments go to a component as the map they came in, for
// the component to read by the method's contract itself.
template <class M, class Handler>
void passMap(channels::MethodDispatcher& dispatcher, Handler handler) {
    // The arguments belong to this call and are gone when the handler returns, so a handler that
    // answers later must copy what it still needs. The responder is handed over, and with it the
    // duty to answer.
    dispatcher.on(M::kName, [handler = std::move(handler)](MethodCall call, MethodResponder responder) {
        handler(call.arguments, std::move(responder));
    });
}

}  // namespace

// The moved-in components are used without null checks, from here to the destructor, so those the
// bridge calls must be present. The matcher is given registeredShortcuts_ itself, which the
// channel calls later fill and clear.
MacosIntegrationBridge::MacosIntegrationBridge(channels::BinaryMessenger& messenger, HostPlatform platform,
                                               HostComponents components)
    : platform_(platform),
      inputMethodOptions_(platform.preferences),
      inputMethodChannel_(messenger, std::string(channels::kInputMethodChannel)),
      shortcutChannel_(messenger, std::string(channels::kMacosShortcutsChannel)),
      launchIntentChannel_(messenger, std::string(channels::kLaunchIntentChannel)),
      cloudClipboardChannel_(messenger, std::string(channels::kMacosClipboardChannel)),
      voiceStatusOverlay_(std::move(components.voiceStatusOverlay)),
      externalTextInserter_(std::move(components.externalTextInserter)),
      inputMethodInstaller_(std::move(components.inputMethodInstaller)),
      statusMenuController_(std::move(components.statusMenuController)),
      cloudClipboardCoordinator_(std::move(components.cloudClipboardCoordinator)),
      localTranslator_(std::move(components.localTranslator)),
      systemPhraseStore_(std::move(components.systemPhraseStore)),
      shortcutMonitors_(std::move(components.shortcutMonitors)),
      shortcutCapture_(std::move(components.shortcutCapture)),
      voiceShortcutMatcher_(registeredShortcuts_, platform.scheduler.clock(), shortcutMatcherHooks()) {
    inputMethodChannel_.setMethodCallHandler(inputMethodDispatcher());
    shortcutChannel_.setMethodCallHandler(shortcutDispatcher());
    cloudClipboardChannel_.setMethodCallHandler(cloudClipboardDispatcher());
    // Must come before startComponents(): a snapshot or an action that a component reports while
    // starting would otherwise find no handler and be lost.
    connectComponents();
    launchIntentChannel_.setMethodCallHandler(launchIntentHandler(platform_.launchActions, platform_.workspace));
    startComponents();
}

// Before anything is released: no timer fires, the capsule goes, the
// clipboard stops polling, and a pending capture is answered before its tap
// and the shortcut monitors go, so no key-swallowing tap and no unanswered
// call outlive the bridge.
MacosIntegrationBridge::~MacosIntegrationBridge() {
    // All members still exist while this body runs, which is why the components can be called
    // here; their own destruction follows afterwards.
    shortcutRecoveryTimer_.cancel();
    shortcutActivationObserver_.reset();
    shortcutWakeObserver_.reset();
    pendingShortcutPresses_.clear();
    voiceStatusOverlay_->hide();
    cloudClipboardCoordinator_->stop();
    registeredShortcuts_.clear();
    cancelShortcutCapture();
    removeShortcutEventMonitors();
}

void MacosIntegrationBridge::connectComponents() {
    // The handlers below are kept by the components and hold a bare this, so each one tests alive
    // before it touches the bridge.
    const base::LifetimeWatch alive = lifetime_.watch();
    voiceStatusOverlay_->setActionHandler([this, alive](const std::string& action) {
        if (alive) channels::sendEvent<sc::VoiceOverlayAction>(shortcutChannel_, {action});
    });
    statusMenuController_->setActionHandler([this, alive](const std::string& action) {
        if (alive) channels::sendEvent<sc::StatusItemAction>(shortcutChannel_, {action});
    });
    statusMenuController_->setCloudClipboardSelectionHandler([this, alive](const MacosCloudClipboardItem& item) {
        // The result is dropped because a choice in the menu has no caller waiting for an answer.
        if (alive) (void)cloudClipboardCoordinator_->copyToPasteboard(item);
    });
    // One change feeds two readers: the status menu gets the state and items as passed in, the
    // library gets the coordinator's own snapshot as an event.
    cloudClipboardCoordinator_->setOnSnapshot(
        [this, alive](const MacosCloudClipboardState& state, const std::vector<MacosCloudClipboardItem>& items) {
            if (!alive) return;
            statusMenuController_->updateCloudClipboard(state, items);
            channels::sendEvent<cb::SnapshotChanged>(cloudClipboardChannel_,
                                                     cloudClipboardCoordinator_->librarySnapshot());
        });
    connectShortcutSources();
}

// Expects connectComponents() to have run. The default preset is registered without waiting for
// the library to send its shortcuts, and its result is ignored since nobody asked for it. The
// clipboard coordinator starts last.
void MacosIntegrationBridge::startComponents() {
    inputMethodInstaller_->refreshInstalledInputMethodIfNeeded();
    installShortcutEventMonitorsIfNeeded();
    (void)registerVoiceShortcuts({defaultShortcutPreset()});
    startShortcutMonitorRecovery();
    cloudClipboardCoordinator_->start();
}

// The event carries only a fixed request to drain, not the action itself. The library fetches the
// action with ConsumeLaunchAction, so it has to be in the queue before this is sent.
void MacosIntegrationBridge::sendLaunchDrain() {
    namespace li = channels::launch_intent;
    channels::sendEvent<li::LaunchAction>(launchIntentChannel_, std::string(li::kDrainLaunchActions));
}

channels::MethodDispatcher MacosIntegrationBridge::inputMethodDispatcher() {
    channels::MethodDispatcher dispatcher;
    channels::answer<im::GetDeviceInfo>(dispatcher,
                                        [this](NoArguments) { return appDeviceInfo(platform_.systemInfo); });
    const auto openKeyboardSettings = [this] { return openFirstSettingsPage(platform_.workspace, SettingsPages::keyboard); };
    // The installer's methods share one handler, which passes the called name on for
    // answerInputMethodCall() to choose by. Its result is dereferenced unchecked, so a name added
    // to kAll also needs an answer there.
    for (const std::string_view method : runner::input_method_methods::kAll) {
        // openKeyboardSettings is captured by copy, since the local one ends with this method
        // while the handlers live on in the dispatcher.
        dispatcher.on(method, [this, openKeyboardSettings](MethodCall call, MethodResponder responder) {
            responder.success(
                *runner::answerInputMethodCall(*inputMethodInstaller_, call.method, openKeyboardSettings));
        });
    }
    channels::answer<im::GetPinyinInputScheme>(
        dispatcher, [this](NoArguments) { return inputMethodOptions_.currentPinyinInputScheme(); });
    channels::answer<im::SetPinyinInputScheme>(dispatcher, [this](const im::SchemeArguments& arguments) {
        return inputMethodOptions_.setPinyinInputScheme(arguments.scheme);
    });
    channels::answer<im::GetInputPreferences>(
        dispatcher, [this](NoArguments) { return inputMethodOptions_.currentInputPreferences(); });
    channels::answer<im::SetInputPreference>(dispatcher, [this](const im::InputPreferenceArguments& arguments) {
        return inputMethodOptions_.setInputPreference(arguments.key, arguments.enabled);
    });
    channels::answer<im::WriteClipboardContent>(
        dispatcher, [this](const im::ClipboardContent& content) { return writeClipboardContent(content); });
    channels::answer<im::GetSystemPhrases>(dispatcher, [this](NoArguments) { return systemPhraseStore_->snapshot(); });
    passMap<im::AddSystemPhrase>(dispatcher, [this](const Value& arguments, MethodResponder responder) {
        // Arguments that are not a map reach add() as an empty one, and the call is still
        // answered.
        responder.success(systemPhraseStore_->add(arguments.asMapOrEmpty()));
    });
    return dispatcher;
}

channels::MethodDispatcher MacosIntegrationBridge::shortcutDispatcher() {
    // Three kinds of registration are used: answer() for results ready on return, answerLater()
    // where the responder is kept until a permission or capture result arrives, and passMap()
    // where the component reads the raw arguments itself.
    channels::MethodDispatcher dispatcher;
    channels::answer<sc::RegisterVoiceShortcuts>(
        dispatcher, [this](const sc::ShortcutList& list) { return registerVoiceShortcutsFromList(list); });
    channels::answer<sc::RegisterVoiceShortcut>(
        dispatcher, [this](const channels::ShortcutMap& map) { return registerVoiceShortcutFromMap(map); });
    channels::answer<sc::GetShortcutStatus>(dispatcher, [this](NoArguments) {
        // Refreshed first, so the status describes the monitors as they are after this call and
        // not before it.
        refreshShortcutEventMonitors();
        return shortcutStatus(false);
    });
    channels::answer<sc::CheckAccessibilityPermission>(dispatcher,
                                                       [this](NoArguments) { return checkAccessibilityPermission(); });
    channels::answer<sc::CheckMicrophonePermission>(dispatcher,
                                                    [this](NoArguments) { return checkMicrophonePermission(); });
    // The answer may have to wait for the user's decision, so the responder is passed along
    // instead of a value being returned.
    channels::answerLater<sc::RequestMicrophonePermission>(dispatcher, [this](NoArguments, MicrophoneAnswer responder) {
        requestMicrophonePermission(std::move(responder));
    });
    channels::answer<sc::ListAudioInputDeviceUIDs>(
        dispatcher, [this](NoArguments) { return audioInputDeviceUIDs(platform_.audioHardware); });
    channels::answer<sc::DefaultAudioInputDeviceUID>(
        dispatcher, [this](NoArguments) { return defaultAudioInputDeviceUID(platform_.audioHardware); });
    channels::answer<sc::OpenAccessibilitySettings>(dispatcher, [this](NoArguments) {
        return openFirstSettingsPage(platform_.workspace, SettingsPages::accessibility);
    });
    channels::answer<sc::OpenMicrophoneSettings>(dispatcher, [this](NoArguments) {
        return openFirstSettingsPage(platform_.workspace, SettingsPages::microphone);
    });
    passMap<sc::UpdateVoiceStatusOverlay>(dispatcher, [this](const Value& arguments, MethodResponder responder) {
        responder.success(updateVoiceStatusOverlay(arguments));
    });
    channels::answer<sc::InsertTextToFocusedApp>(dispatcher, [this](const sc::InsertTextArguments& arguments) {
        return externalTextInserter_->insert(arguments.text);
    });
    passMap<sc::TranslateTextLocally>(dispatcher, [this](const Value& arguments, MethodResponder responder) {
        translateTextLocally(arguments.asMapOrEmpty(), std::move(responder));
    });
    channels::answerLater<sc::CaptureVoiceShortcut>(
        dispatcher, [this](NoArguments, CaptureResult responder) { captureVoiceShortcut(std::move(responder)); });
    channels::answer<sc::CommitShortcutCapture>(dispatcher, [this](NoArguments) { return commitShortcutCapture(); });
    // Answers true whether or not a capture was pending, so the library may cancel at any time.
    channels::answer<sc::CancelShortcutCapture>(dispatcher, [this](NoArguments) {
        cancelShortcutCapture();
        return true;
    });
    channels::answer<sc::UnregisterVoiceShortcut>(dispatcher, [this](NoArguments) {
        // Empties the whole list of registered shortcuts, not a single entry. The event monitors
        // are left installed here; the destructor removes them separately.
        registeredShortcuts_.clear();
        return true;
    });
    return dispatcher;
}

channels::MethodDispatcher MacosIntegrationBridge::cloudClipboardDispatcher() {
    channels::MethodDispatcher dispatcher;
    // The handlers refer to the coordinator directly and not through the member, so it must be set
    // before this method runs and must not be replaced while the channel can still call them.
    CloudClipboardCoordinator& coordinator = *cloudClipboardCoordinator_;
    passMap<cb::Configure>(dispatcher, [&coordinator](const Value& arguments, MethodResponder responder) {
        // Passes a pointer and does not check it; unlike asMapOrEmpty(), this lets configure()
        // tell missing arguments from an empty map.
        coordinator.configure(arguments.asMap());
        responder.success(coordinator.librarySnapshot());
    });
    channels::answer<cb::GetSnapshot>(dispatcher,
                                      [&coordinator](NoArguments) { return coordinator.librarySnapshot(); });
    channels::answer<cb::Refresh>(dispatcher, [&coordinator](NoArguments) {
        coordinator.synchronizeNow();
        // This is the snapshot as it stands right after the request; whatever changes later
        // reaches the library through the SnapshotChanged event.
        return coordinator.librarySnapshot();
    });
    channels::answer<cb::CopyItem>(dispatcher,
                                   [this](const cb::CopyItemArguments& arguments) { return copyItem(arguments.id); });
    return dispatcher;
}

im::ClipboardWriteResult MacosIntegrationBridge::writeClipboardContent(const im::ClipboardContent& content) {
    const auto item = clipboardItemFromArguments(content, platform_.scheduler.clock());
    // Content that yields no item skips the pasteboard altogether and is reported like a failed
    // copy.
    const bool written = item && cloudClipboardCoordinator_->copyToPasteboard(*item);
    return {.written = written,
            .sequenceNumber = platform_.pasteboard.changeCount(),
            .message = written ? std::string() : std::string(kClipboardWriteFailed)};
}

bool MacosIntegrationBridge::checkAccessibilityPermission() {
    refreshShortcutEventMonitors();
    return isAccessibilityTrusted();
}

bool MacosIntegrationBridge::checkMicrophonePermission() const {
    // Not yet asked and refused both give false; only requestMicrophonePermission() treats them
    // differently.
    return platform_.microphone.status() == audio::AuthorizationStatus::authorized;
}

// The system answers on a thread of its own; the answer hops to the main
// thread, where the bridge may be gone by then.
void MacosIntegrationBridge::requestMicrophonePermission(MicrophoneAnswer responder) {
    const audio::AuthorizationStatus status = platform_.microphone.status();
    // A decision already made is answered at once, without activating the program or asking again.
    if (status != audio::AuthorizationStatus::notDetermined) {
        return responder.success(status == audio::AuthorizationStatus::authorized);
    }
    platform_.workspace.activateIgnoringOtherApps();
    // The responder stays in the map and only its number travels through the system's thread.
    // Requests that overlap get different numbers, so each answer finds its own caller.
    const std::uint64_t request = nextMicrophoneRequest_++;
    pendingMicrophoneAnswers_.emplace(request, std::move(responder));
    // Copied out of platform_ because the callback may run after the bridge is gone and must not
    // go through this to reach the main thread. The poster therefore has to outlive the bridge.
    base::MainThreadPoster* mainThread = &platform_.mainThread;
    const base::LifetimeWatch alive = lifetime_.watch();
    platform_.microphone.requestAccess([this, mainThread, alive, request](bool granted) {
        mainThread->post([this, alive, request, granted] {
            // Tested only here, on the main thread, where the bridge is also destroyed, so it
            // cannot disappear between the test and the call.
            if (alive) answerMicrophoneRequest(request, granted);
        });
    });
}

void MacosIntegrationBridge::answerMicrophoneRequest(std::uint64_t request, bool granted) {
    const auto pending = pendingMicrophoneAnswers_.find(request);
    // An answer for a number no longer in the map is ignored, so a second callback for the same
    // request cannot answer twice.
    if (pending == pendingMicrophoneAnswers_.end()) return;
    // Taken out and erased before answering, so a new request made from within success() finds the
    // map in order.
    MicrophoneAnswer responder = std::move(pending->second);
    pendingMicrophoneAnswers_.erase(pending);
    responder.success(granted);
}

void MacosIntegrationBridge::translateTextLocally(const ValueMap& arguments, MethodResponder responder) {
    // Shared so that every copy of the callback sees the same responder; once one of them has used
    // it, it is empty for all.
    auto held = std::make_shared<std::optional<MethodResponder>>(std::move(responder));
    const base::LifetimeWatch alive = lifetime_.watch();
    localTranslator_->translate(arguments, [held, alive](ValueMap result) {
        // A result that comes after the bridge has gone is dropped, as is a repeated one.
        if (!alive || !held->has_value()) return;
        MethodResponder answer = std::move(**held);
        // Emptied before the answer is sent, so a callback that arrives during success() already
        // finds nothing to answer.
        held->reset();
        answer.success(std::move(result));
    });
}

bool MacosIntegrationBridge::updateVoiceStatusOverlay(const Value& arguments) {
    const ValueMap* map = arguments.asMap();
    // Both results are computed before they are combined: with the calls inside the && expression,
    // a false from the overlay would keep the menu from being updated.
    const bool overlayAnswer = voiceStatusOverlay_->update(map);
    const bool menuAnswer = statusMenuController_->update(map);
    return overlayAnswer && menuAnswer;
}

bool MacosIntegrationBridge::copyItem(std::int64_t id) {
    // Looks among the items the coordinator holds now, so an id from an older snapshot whose item
    // has since gone gives false and copies nothing.
    for (const MacosCloudClipboardItem& item : cloudClipboardCoordinator_->items()) {
        if (item.id == id) return cloudClipboardCoordinator_->copyToPasteboard(item);
    }
    return false;
}

}  // namespace orvane::host
