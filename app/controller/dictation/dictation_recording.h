// The recording itself: the streaming start (microphone and recognition
// session at once, matched by generation), the level and the silence
// reminder, live transcripts, the 1 s ticker, the standby session, and the
// release of the streaming resources.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/microphone_devices.h"
#include "app/controller/dictation/streaming_preview.h"
#include "app/controller/tools/tool_workflow.h"
#include "app/controller/dictation/voice_status_overlay.h"
#include "app/services/client/dictation_request.h"
#include "app/services/streaming/dictation_stream_prewarmer.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace orvane::app::controller {

// What a streaming session is opened with, and the key that says whether a
// standby session opened earlier serves. The key embeds the access token:
// it stays in memory and is never logged.
struct StreamConnectionSpec {
    std::string key;
    DictationRequest request;
};

// The recorder settings of each transport.
audio::RecordConfig streamingRecordConfig(const RecordInputDevice& device);
audio::RecordConfig uploadRecordConfig(const RecordInputDevice& device, audio::AudioEncoder encoder);

// A workflow, or any text option on.
TextProcessing processTextFor(const std::optional<ToolWorkflow>& workflow, const AppSettings& settings);

// What a dictation asks of the service, streamed or uploaded alike: the
// workflow's command and mode (plain dictation without one), the dictionary,
// the profile in use and the settings.
DictationRequest dictationRequestFor(const std::optional<ToolWorkflow>& workflow, const VoiceTypingHomeState& state);

class DictationRecording {
public:
    static constexpr base::Microseconds kAmplitudeInterval = std::chrono::milliseconds(180);
    static constexpr base::Microseconds kLevelPublishInterval = std::chrono::milliseconds(100);

    DictationRecording(ControllerContext& context, VoiceStatusOverlay& overlay, MicrophoneDevices& microphones,
                       StreamingPreview& preview);

    // Completes when the microphone runs and the session is ready; raises
    // the first failure of either (dropped when a cancel or newer start has
    // superseded this one).
    QCoro::Task<> startStreamingRecording(std::optional<ToolWorkflow> workflow, RecordInputDevice device);
    StreamConnectionSpec streamConnectionSpec(const std::optional<ToolWorkflow>& workflow) const;
    void handleStreamingTranscript(const std::string& text, bool isFinal);
    // Level from one chunk of s16le PCM; publishes at most every 100 ms.
    void observeDesktopPcm16Audio(const QByteArray& chunk);
    void startAmplitudeUpdates();
    void resetSilenceReminder();
    void restartRecordingTicker(std::optional<std::int64_t> streamGeneration);
    void stopRecordingTicker() { recordingTicker_.cancel(); }
    void maintainStreamStandby();
    // Takes and clears the streaming resources; disposes the session when asked.
    QCoro::Task<> disposeStreamingResources(bool disposeSession);
    // The microphone released: the ticker stops, and the seconds, level and
    // label go back to idle with the phase.
    void endRecordingState();
    // Ends the ticker, the level's updates and the standby, for dispose.
    void dispose();
    // Prompt texts with the workflow's title in front when there is one.
    static std::string promptFor(const std::optional<ToolWorkflow>& workflow, const std::string& plain,
                                 const std::string& withTitle);

private:
    QCoro::Task<> startMicrophone(std::int64_t generation, RecordInputDevice device,
                                  std::shared_ptr<AudioChunkStream> audio, std::shared_ptr<base::SharedPromise<>> closed,
                                  base::SteadyTime startedAt, std::optional<ToolWorkflow> workflow);
    QCoro::Task<std::shared_ptr<DictationStreamSession>> connectRecordingStream(
        std::optional<ToolWorkflow> workflow, std::shared_ptr<AudioChunkStream> audio, std::int64_t generation);
    void handleChunk(std::int64_t generation, const QByteArray& chunk, base::SteadyTime startedAt,
                     const std::optional<ToolWorkflow>& workflow);
    TranscriptCallback transcriptCallback(std::int64_t generation);
    bool isCurrent(std::int64_t generation) const { return context_.state.dictation.isCurrentStream(generation); }
    std::int64_t elapsedMs(base::SteadyTime since) const;

    ControllerContext& context_;
    VoiceStatusOverlay& overlay_;
    MicrophoneDevices& microphones_;
    StreamingPreview& preview_;
    base::TimerHandle recordingTicker_;
    std::unique_ptr<audio::AmplitudeSubscription> amplitudeSubscription_;
    std::unique_ptr<DictationStreamPrewarmer> streamPrewarmer_;
};

}  // namespace orvane::app::controller
