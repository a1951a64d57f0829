// The dictation road of the controller, from the shortcut to the inserted
// text: its parts, built in dependency order, and the rows of the shortcut
// channel that reach them. Its state is the record's DictationSession.
#pragma once

#include "app/controller/dictation_recording.h"
#include "app/controller/dictation_result.h"
#include "app/controller/dictation_start.h"
#include "app/controller/dictation_stop.h"
#include "app/controller/microphone_devices.h"
#include "app/controller/streaming_preview.h"
#include "app/controller/target_input.h"
#include "app/controller/voice_status_overlay.h"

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
