// The microphone list the views show and the two ways to choose from it: the
// sheet (overlay, status menu, settings) and the workbench's dialog.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation.h"
#include "app/controller/setup/macos_permissions.h"
#include "app/controller/startup/startup_flow.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

enum class RestartRecording { no, ifStillRecording };

// Thread use: the main thread.
class MicrophoneChoice {
public:
    MicrophoneChoice(ControllerContext& context, Dictation& dictation, StartupFlow& startup,
                     MacosPermissions& permissions)
        : context_(context), dictation_(dictation), startup_(startup), permissions_(permissions) {}

    // Re-reads the devices and forgets a chosen one that is gone; one at a time.
    QCoro::Task<> refreshMacosAudioInputDevices();
    // The sheet and the dialog share one guard: neither opens while one is open.
    QCoro::Task<> showMacosMicrophonePicker();
    QCoro::Task<> chooseDesktopMicrophone();
    QCoro::Task<> saveMacosMicrophoneSelection(AudioInputDeviceOption option, RestartRecording restart);

private:
    using PickerRun = QCoro::Task<> (MicrophoneChoice::*)(MountWatch);
    QCoro::Task<> openOnePicker(PickerRun run);
    QCoro::Task<> runMicrophonePicker(MountWatch watch);
    QCoro::Task<> runDesktopMicrophoneDialog(MountWatch watch);
    MicrophonePickerSheetRequest microphonePickerRequest();

    ControllerContext& context_;
    Dictation& dictation_;
    StartupFlow& startup_;
    MacosPermissions& permissions_;
};

}  // namespace orvane::app::controller
