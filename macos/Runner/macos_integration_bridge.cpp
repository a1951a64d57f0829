// The bridge's construction, teardown and dispatch of the four channels.
#include "macos/Runner/macos_integration_bridge.h"

#include "macos/Runner/audio_input_devices.h"
#include "macos/Runner/clipboard_content_writer.h"
#include "macos/Runner/device_info.h"
#include "macos/Runner/installer/input_method_channel_methods.h"
#include "macos/Runner/settings_openers.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/method_dispatcher.h"

#include <charconv>

namespace orvane::host {
namespace {

using channels::MethodCall;
using channels::MethodResponder;
using channels::Value;
using channels::ValueMap;

std::string textOrEmpty(const ValueMap& map, std::string_view key) {
    const std::string* text = map.get(key).asString();
    return text != nullptr ? *text : std::string();
}

// A number by its integer value; a decimal text with an optional sign; else 0.
std::int64_t clipboardItemId(const Value& value) {
    if (const auto number = integerValueOf(value)) return *number;
    const std::string* text = value.asString();
    if (text == nullptr || text->empty()) return 0;
    std::string_view digits = *text;
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return 0;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return error == std::errc() && end == digits.data() + digits.size() ? id : 0;
}

// Answers a call with a value computed now.
template <typename Compute>
channels::MethodChannel::CallHandler answering(Compute compute) {
    return [compute](MethodCall call, MethodResponder responder) { responder.success(compute(call.arguments)); };
}

}  // namespace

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
    inputMethodChannel_.setMethodCallHandler(
        [this](MethodCall call, MethodResponder responder) { handleInputMethodCall(std::move(call), std::move(responder)); });
    shortcutChannel_.setMethodCallHandler(
        [this](MethodCall call, MethodResponder responder) { handleShortcutCall(std::move(call), std::move(responder)); });
    cloudClipboardChannel_.setMethodCallHandler([this](MethodCall call, MethodResponder responder) {
        handleCloudClipboardCall(std::move(call), std::move(responder));
    });
    connectComponents();
    launchIntentChannel_.setMethodCallHandler(launchIntentHandler(platform_.launchActions, platform_.workspace));
    startComponents();
}

// Before anything is released: no timer fires, the capsule goes, the
// clipboard stops polling, and a pending capture is answered before its tap
// and the shortcut monitors go, so no key-swallowing tap and no unanswered
// call outlive the bridge.
MacosIntegrationBridge::~MacosIntegrationBridge() {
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
    const base::LifetimeWatch alive = lifetime_.watch();
    voiceStatusOverlay_->setActionHandler([this, alive](const std::string& action) {
        if (alive) shortcutChannel_.sendEvent("voiceOverlayAction", ValueMap{{"action", action}});
    });
    statusMenuController_->setActionHandler([this, alive](const std::string& action) {
        if (alive) shortcutChannel_.sendEvent("statusItemAction", ValueMap{{"action", action}});
    });
    statusMenuController_->setCloudClipboardSelectionHandler([this, alive](const MacosCloudClipboardItem& item) {
        if (alive) (void)cloudClipboardCoordinator_->copyToPasteboard(item);
    });
    cloudClipboardCoordinator_->setOnSnapshot(
        [this, alive](const MacosCloudClipboardState& state, const std::vector<MacosCloudClipboardItem>& items) {
            if (!alive) return;
            statusMenuController_->updateCloudClipboard(state, items);
            cloudClipboardChannel_.sendEvent("snapshotChanged", cloudClipboardCoordinator_->librarySnapshot());
        });
    connectShortcutSources();
}

void MacosIntegrationBridge::startComponents() {
    inputMethodInstaller_->refreshInstalledInputMethodIfNeeded();
    installShortcutEventMonitorsIfNeeded();
    (void)registerVoiceShortcuts({defaultShortcutPreset()});
    startShortcutMonitorRecovery();
    cloudClipboardCoordinator_->start();
}

void MacosIntegrationBridge::sendLaunchDrain() {
    launchIntentChannel_.sendEvent(std::string(kDrainLaunchActionsEvent), std::string(kDrainLaunchActionsArgument));
}

void MacosIntegrationBridge::handleInputMethodCall(MethodCall call, MethodResponder responder) {
    const ValueMap& arguments = call.arguments.asMapOrEmpty();
    const std::string& method = call.method;
    if (method == "getDeviceInfo") return responder.success(appDeviceInfo(platform_.systemInfo));
    const auto openKeyboardSettings = [this] { return openFirstSettingsPage(platform_.workspace, SettingsPages::keyboard); };
    if (auto answer = runner::answerInputMethodCall(*inputMethodInstaller_, method, openKeyboardSettings)) {
        return responder.success(std::move(*answer));
    }
    if (method == "getPinyinInputScheme") return responder.success(inputMethodOptions_.currentPinyinInputScheme());
    if (method == "setPinyinInputScheme") {
        return responder.success(inputMethodOptions_.setPinyinInputScheme(textOrEmpty(arguments, "scheme")));
    }
    if (method == "getInputPreferences") return responder.success(inputMethodOptions_.currentInputPreferences());
    if (method == "setInputPreference") {
        return responder.success(
            inputMethodOptions_.setInputPreference(textOrEmpty(arguments, "key"), arguments.get("enabled").asBool()));
    }
    if (method == "writeClipboardContent") return responder.success(writeClipboardContent(arguments));
    if (method == "getSystemPhrases") return responder.success(systemPhraseStore_->snapshot());
    if (method == "addSystemPhrase") return responder.success(systemPhraseStore_->add(arguments));
    responder.notImplemented();
}

void MacosIntegrationBridge::handleShortcutCall(MethodCall call, MethodResponder responder) {
    const ValueMap& arguments = call.arguments.asMapOrEmpty();
    const std::string& method = call.method;
    if (method == "registerVoiceShortcuts") return responder.success(registerVoiceShortcutsFromList(arguments));
    if (method == "registerVoiceShortcut") return responder.success(registerVoiceShortcutFromMap(arguments));
    if (method == "shortcutStatus") {
        refreshShortcutEventMonitors();
        return responder.success(shortcutStatus(false));
    }
    if (method == "checkAccessibilityPermission") return responder.success(checkAccessibilityPermission());
    if (method == "checkMicrophonePermission") return responder.success(checkMicrophonePermission());
    if (method == "requestMicrophonePermission") return requestMicrophonePermission(std::move(responder));
    if (method == "listAudioInputDeviceUIDs") {
        channels::ValueList uids;
        for (std::string& uid : audioInputDeviceUIDs(platform_.audioHardware)) uids.emplace_back(std::move(uid));
        return responder.success(std::move(uids));
    }
    if (method == "defaultAudioInputDeviceUID") {
        return responder.success(defaultAudioInputDeviceUID(platform_.audioHardware));
    }
    if (method == "openAccessibilitySettings") {
        return responder.success(openFirstSettingsPage(platform_.workspace, SettingsPages::accessibility));
    }
    if (method == "openMicrophoneSettings") {
        return responder.success(openFirstSettingsPage(platform_.workspace, SettingsPages::microphone));
    }
    if (method == "updateVoiceStatusOverlay") return responder.success(updateVoiceStatusOverlay(call.arguments));
    if (method == "insertTextToFocusedApp") {
        return responder.success(externalTextInserter_->insert(textOrEmpty(arguments, "text")));
    }
    if (method == "translateTextLocally") return translateTextLocally(arguments, std::move(responder));
    if (method == "captureVoiceShortcut") return captureVoiceShortcut(std::move(responder));
    if (method == "commitShortcutCapture") return responder.success(commitShortcutCapture());
    if (method == "cancelShortcutCapture") {
        cancelShortcutCapture();
        return responder.success(true);
    }
    if (method == "unregisterVoiceShortcut") {
        registeredShortcuts_.clear();
        return responder.success(true);
    }
    responder.notImplemented();
}

void MacosIntegrationBridge::handleCloudClipboardCall(MethodCall call, MethodResponder responder) {
    const std::string& method = call.method;
    CloudClipboardCoordinator& coordinator = *cloudClipboardCoordinator_;
    if (method == "configure") {
        coordinator.configure(call.arguments.asMap());
        return responder.success(coordinator.librarySnapshot());
    }
    if (method == "getSnapshot") return responder.success(coordinator.librarySnapshot());
    if (method == "refresh") {
        coordinator.synchronizeNow();
        return responder.success(coordinator.librarySnapshot());
    }
    if (method == "copyItem") return responder.success(copyItem(call.arguments.asMapOrEmpty()));
    responder.notImplemented();
}

ValueMap MacosIntegrationBridge::writeClipboardContent(const ValueMap& arguments) {
    const auto item = clipboardItemFromArguments(arguments, platform_.scheduler.clock());
    const bool written = item && cloudClipboardCoordinator_->copyToPasteboard(*item);
    return {{"written", written},
            {"sequenceNumber", platform_.pasteboard.changeCount()},
            {"message", written ? std::string() : std::string(kClipboardWriteFailed)}};
}

bool MacosIntegrationBridge::checkAccessibilityPermission() {
    refreshShortcutEventMonitors();
    return isAccessibilityTrusted();
}

bool MacosIntegrationBridge::checkMicrophonePermission() const {
    return platform_.microphone.status() == audio::AuthorizationStatus::authorized;
}

// The system answers on a thread of its own; the answer hops to the main
// thread, where the bridge may be gone by then.
void MacosIntegrationBridge::requestMicrophonePermission(MethodResponder responder) {
    const audio::AuthorizationStatus status = platform_.microphone.status();
    if (status != audio::AuthorizationStatus::notDetermined) {
        return responder.success(status == audio::AuthorizationStatus::authorized);
    }
    platform_.workspace.activateIgnoringOtherApps();
    const std::uint64_t request = nextMicrophoneRequest_++;
    pendingMicrophoneAnswers_.emplace(request, std::move(responder));
    base::MainThreadPoster* mainThread = &platform_.mainThread;
    const base::LifetimeWatch alive = lifetime_.watch();
    platform_.microphone.requestAccess([this, mainThread, alive, request](bool granted) {
        mainThread->post([this, alive, request, granted] {
            if (alive) answerMicrophoneRequest(request, granted);
        });
    });
}

void MacosIntegrationBridge::answerMicrophoneRequest(std::uint64_t request, bool granted) {
    const auto pending = pendingMicrophoneAnswers_.find(request);
    if (pending == pendingMicrophoneAnswers_.end()) return;
    MethodResponder responder = std::move(pending->second);
    pendingMicrophoneAnswers_.erase(pending);
    responder.success(granted);
}

void MacosIntegrationBridge::translateTextLocally(const ValueMap& arguments, MethodResponder responder) {
    auto held = std::make_shared<std::optional<MethodResponder>>(std::move(responder));
    const base::LifetimeWatch alive = lifetime_.watch();
    localTranslator_->translate(arguments, [held, alive](ValueMap result) {
        if (!alive || !held->has_value()) return;
        MethodResponder answer = std::move(**held);
        held->reset();
        answer.success(std::move(result));
    });
}

bool MacosIntegrationBridge::updateVoiceStatusOverlay(const Value& arguments) {
    const ValueMap* map = arguments.asMap();
    const bool overlayAnswer = voiceStatusOverlay_->update(map);
    const bool menuAnswer = statusMenuController_->update(map);
    return overlayAnswer && menuAnswer;
}

bool MacosIntegrationBridge::copyItem(const ValueMap& arguments) {
    const std::int64_t id = clipboardItemId(arguments.get("id"));
    for (const MacosCloudClipboardItem& item : cloudClipboardCoordinator_->items()) {
        if (item.id == id) return cloudClipboardCoordinator_->copyToPasteboard(item);
    }
    return false;
}

}  // namespace orvane::host
