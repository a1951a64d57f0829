// Ending a dictation: the finish (streaming: close the audio, finish the
// session, await the final response; upload: send the recorded file) and
// the cancel, at any point from the gesture on.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation_recording.h"
#include "app/controller/dictation/dictation_result.h"
#include "app/controller/dictation/streaming_preview.h"
#include "app/controller/dictation/voice_status_overlay.h"

#include <QCoro/QCoroTask>

#include <string>

namespace orvane::app::controller {

// Keeps references to the context, overlay, recording, result and preview objects, which must
// therefore outlive it and its suspended coroutines. The two gesture entries check the session
// state and wrap the inner steps, which choose between the streaming and the upload variant. The
// three limits bound the waits of a streaming finish one after another.
class DictationStop {
public:
    // Running out of this time does not fail the finish: the audio is ended and the stop goes on.
    static constexpr base::Microseconds kAudioCloseWait = std::chrono::milliseconds(900);
    // Running out of this time leaves no session, which the finish reports as an error.
    static constexpr base::Microseconds kConnectionWait = std::chrono::seconds(12);
    // Covers the wait for the streaming response; the upload request is not wrapped in it.
    static constexpr base::Microseconds kResponseWait = std::chrono::seconds(120);

    DictationStop(ControllerContext& context, VoiceStatusOverlay& overlay, DictationRecording& recording,
                  DictationResult& result, StreamingPreview& preview)
        : context_(context), overlay_(overlay), recording_(recording), result_(result), preview_(preview) {}

    QCoro::Task<> finishRecordingFromGesture();
    QCoro::Task<> stopRecording();
    QCoro::Task<> submitAudio(std::string path, std::int64_t durationMs);
    QCoro::Task<> cancelRecordingFromGesture();
    QCoro::Task<> cancelRecording();
    QCoro::Task<> completeCancelledVoiceStart();

private:
    bool hasStreamingResources(bool countStartInFlight) const;
    QCoro::Task<> stopUploadRecording();
    QCoro::Task<> stopStreamingRecording();
    QCoro::Task<> waitForStreamingAudioClosed();
    QCoro::Task<> cancelStreamingRecording();
    QCoro::Task<> cancelUploadRecording();
    void showError(const std::string& message);
    void clearRecordingTarget();

    ControllerContext& context_;
    VoiceStatusOverlay& overlay_;
    DictationRecording& recording_;
    DictationResult& result_;
    StreamingPreview& preview_;
};

}  // namespace orvane::app::controller
