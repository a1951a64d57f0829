// What the bridge is built from: the platform's stand-ins and the native
// components, passed in so one bridge runs in the program and in tests.
#pragma once

#include "base/clock.h"
#include "base/main_thread_poster.h"
#include "base/scheduler.h"
#include "macos/Runner/host_components.h"
#include "macos/Runner/launch_intent.h"
#include "platform/accessibility/accessibility.h"
#include "platform/audio/audio_hardware.h"
#include "platform/audio/microphone_authorization.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/prefs/preference_store.h"
#include "platform/system_info/system_info.h"
#include "platform/workspace/running_applications.h"
#include "platform/workspace/workspace.h"

#include <memory>

namespace orvane::host {

// Everything here outlives the bridge.
struct HostPlatform {
    base::Scheduler& scheduler;  // its clock is the bridge's clock
    base::MainThreadPoster& mainThread;
    prefs::PreferenceStore& preferences;
    workspace::Workspace& workspace;
    workspace::RunningApplications& applications;
    const system_info::SystemInfo& systemInfo;
    const audio::AudioHardware& audioHardware;
    audio::MicrophoneAuthorization& microphone;
    accessibility::Accessibility& accessibility;
    pasteboard::Pasteboard& pasteboard;
    LaunchActionQueue& launchActions;
};

// The components the bridge takes ownership of.
struct HostComponents {
    std::unique_ptr<VoiceStatusOverlay> voiceStatusOverlay;
    std::unique_ptr<ExternalTextInserter> externalTextInserter;
    std::unique_ptr<InputMethodInstaller> inputMethodInstaller;
    std::unique_ptr<StatusMenuController> statusMenuController;
    std::unique_ptr<CloudClipboardCoordinator> cloudClipboardCoordinator;
    std::unique_ptr<LocalTranslator> localTranslator;
    std::unique_ptr<SystemPhraseStore> systemPhraseStore;
    std::unique_ptr<ShortcutMonitors> shortcutMonitors;
    std::unique_ptr<ShortcutCapture> shortcutCapture;
};

}  // namespace orvane::host
