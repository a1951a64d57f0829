// Every platform stand-in the host uses, faked, and the bundle the bridge
// and the window take; shared by the host's suites and its benchmark.
#pragma once

#include "base/qt/qt_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/host_platform.h"
#include "platform/accessibility/accessibility.h"
#include "platform/audio/fake_audio_hardware.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/recording_preference_store.h"
#include "platform/system_info/system_info.h"
#include "platform/events/virtual_input_session.h"
#include "platform/workspace/fake_running_applications.h"
#include "platform/workspace/recording_workspace.h"

namespace orvane::host::testing {

struct FakeHostPlatform {
    HostPlatform platform() {
        return {.scheduler = scheduler,
                .mainThread = mainThread,
                .preferences = *preferenceStore,
                .workspace = workspace,
                .applications = applications,
                .systemInfo = systemInfo,
                .audioHardware = *audioHardware,
                .microphone = microphone,
                .accessibility = accessibility,
                .pasteboard = *hostPasteboard,
                .launchActions = *launchQueue};
    }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    base::QtMainThreadPoster mainThread;
    prefs::RecordingPreferenceStore preferences;
    prefs::PreferenceStore* preferenceStore = &preferences;  // what the bridge uses
    workspace::RecordingWorkspace workspace;
    workspace::FakeRunningApplications applications;
    // The keyboard and mouse as tests drive them; taps need trust as the system's do.
    events::VirtualInputSession input{[this] { return accessibility.trusted; }};
    system_info::FixedSystemInfo systemInfo;
    audio::FakeAudioHardware audio;
    const audio::AudioHardware* audioHardware = &audio;  // what the bridge lists
    audio::FakeMicrophoneAuthorization microphone;
    accessibility::RecordingAccessibility accessibility;
    pasteboard::FakePasteboard pasteboard;
    pasteboard::Pasteboard* hostPasteboard = &pasteboard;  // what the bridge uses
    LaunchActionQueue launchActions;
    LaunchActionQueue* launchQueue = &launchActions;  // the delegate's, once there is one
};

}  // namespace orvane::host::testing
