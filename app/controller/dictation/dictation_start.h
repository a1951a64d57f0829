// The front of a dictation: the voice shortcut as a toggle, the start from
// any gesture, and the gates before the microphone opens (login, microphone
// permission, quota, transport, device), each followed by a check whether
// the start has been cancelled meanwhile.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation_recording.h"
#include "app/controller/dictation/dictation_result.h"
#include "app/controller/dictation/dictation_stop.h"
#include "app/controller/dictation/microphone_devices.h"
#include "app/controller/setup/setup_guide.h"
#include "app/controller/account/sign_in_flow.h"
#include "app/controller/dictation/dictation_transport.h"
#include "app/controller/startup/startup_flow.h"
#include "app/controller/dictation/voice_status_overlay.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

// Declares the start side of a dictation as coroutines that work on one shared controller context
// and a bundle of collaborators. The same PermissionPrompt is a parameter of the gesture entry,
// the private start steps and the permission check. The microphone switch uses the gesture entry
// too: it cancels the running recording first and then starts again with checkOnly.
enum class PermissionPrompt { ask, checkOnly };

class DictationStart {
public:
    // Holds references only and owns nothing, so the objects named here must outlive the
    // DictationStart and its suspended coroutines.
    struct Parts {
        VoiceStatusOverlay& overlay;
        MicrophoneDevices& microphones;
        DictationRecording& recording;
        DictationStop& stop;
        DictationResult& result;
        SignInFlow& signIn;
        StartupFlow& startup;
        DictationTransportSync& transport;
        SetupGuide& setup;
        TargetInput& target;
    };

    DictationStart(ControllerContext& context, Parts parts) : context_(context), parts_(parts) {}

    QCoro::Task<> handleMacosVoiceShortcutPressed(bool targetIsExternal);
    QCoro::Task<> openMacosVoiceCleanupFromShortcut(bool accessibilityMissing);
    QCoro::Task<bool> ensureDesktopShortcutAuthenticated();
    QCoro::Task<> startRecordingFromGesture(PermissionPrompt prompt);
    QCoro::Task<bool> checkOrRequestRecordingPermission(PermissionPrompt prompt);
    QCoro::Task<bool> ensureUsageQuotaAvailable();

private:
    QCoro::Task<> answerShortcutPress(bool targetIsExternal);
    QCoro::Task<> startRecording(PermissionPrompt prompt);
    // The workflow comes by value, so the coroutine frame keeps its own copy across suspensions
    // and a later change of the caller's object does not reach it.
    QCoro::Task<> runGatesAndRecord(PermissionPrompt prompt, std::optional<ToolWorkflow> workflow);
    QCoro::Task<bool> stopIfVoiceStartWasCancelled(bool fileRecorderMayBeRunning);
    QCoro::Task<bool> requestMacosMicrophonePermission();
    QCoro::Task<> startUploadRecording(std::optional<ToolWorkflow> workflow, RecordInputDevice device);

    ControllerContext& context_;
    // Copying the bundle copies references, so this member and the caller's bundle name the same
    // objects.
    Parts parts_;
};

}  // namespace orvane::app::controller
