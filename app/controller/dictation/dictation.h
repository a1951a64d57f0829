// The dictation folder owns a dictation from the shortcut to the inserted text:
// its session state, start, recording, stop, result, transport choice, the live
// preview, the host's voice panel, the microphones and the in-app target.
//
// The dictation road of the controller, from the shortcut to the inserted
// text: its parts, built in dependency order, and the rows of the shortcut
// channel that reach them. Its state is the record's DictationSession.
#pragma once

#include "app/controller/dictation/dictation_recording.h"
#include "app/controller/dictation/dictation_result.h"
#include "app/controller/dictation/dictation_start.h"
#include "app/controller/dictation/dictation_stop.h"
#include "app/controller/dictation/microphone_devices.h"
#include "app/controller/dictation/streaming_preview.h"
#include "app/controller/dictation/target_input.h"
#include "app/controller/dictation/voice_status_overlay.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

// Thread use: the main thread.
class Dictation {
public:
    Dictation(ControllerContext& context, AccountFlow& account, SignInFlow& signIn, StartupFlow& startup,
              DictationTransportSync& transport, SetupGuide& setup, TargetInput& target);

    VoiceStatusOverlay overlay;
    MicrophoneDevices microphones;
    StreamingPreview preview;
    DictationResult result;
    DictationRecording recording;
    DictationStop stop;
    DictationStart start;

    // "shortcutPressed" and "voiceOverlayAction"; none for a method that is
    // not the dictation's (the host-event rows answer those).
    QCoro::Task<std::optional<channels::Value>> handleShortcutChannelCall(channels::MethodCall call);
    QCoro::Task<bool> handleVoiceOverlayAction(std::string action);

    // Ends a running recording or start without a result, for dispose.
    void dispose();

private:
    ControllerContext& context_;
};

}  // namespace orvane::app::controller
