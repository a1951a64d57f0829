// Streaming recording, level, transcripts, ticker and standby.
#include "app/controller/dictation/dictation_recording.h"

#include "app/controller/controller_log.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "platform/audio/pcm_audio.h"

#include <algorithm>

namespace orvane::app::controller {
namespace {

// Runs a streamed recording: it opens the microphone and the recognition session side by side,
// feeds PCM chunks to the session and shows the transcripts that come back. Each start gets a
// generation from the DictationSession, and callbacks compare it with the current one, so work
// left from an earlier start is dropped. Coroutines take a MountWatch before they suspend and test
// it on resuming, because the controller may have gone in between. Between dictations a standby
// session can be kept open, and the next start takes it if its key matches.
constexpr double kAudibleLevel = 0.08;

// Maps -60 to 0 dBFS linearly onto 0 to 1 and clamps the rest: -30 gives 0.5, -75 gives 0. The
// audible threshold of 0.08 therefore lies at -55.2 dBFS.
double levelFromDbfs(double dbfs) { return std::clamp((dbfs + 60.0) / 60.0, 0.0, 1.0); }

// Settles `join` once both parts have succeeded, or with the first failure.
template <typename T>
QCoro::Task<> joinPart(std::shared_ptr<base::SharedPromise<T>> part, std::shared_ptr<base::SharedPromise<>> join,
                       std::shared_ptr<int> pending) {
    try {
        co_await part->wait();
        // The count is shared by both parts and falls only on success, 2 to 1 to 0, so one failure
        // keeps it from reaching 0. The settled checks let a second failure pass without settling
        // the promise twice.
        if (--*pending == 0 && !join->isSettled()) join->setValue();
    } catch (...) {
        if (!join->isSettled()) join->setException(std::current_exception());
    }
}

}  // namespace

// The encoder has to stay 16-bit PCM: handleChunk measures each chunk as PCM16 before pushing it
// on.
audio::RecordConfig streamingRecordConfig(const RecordInputDevice& device) {
    return {.encoder = audio::AudioEncoder::pcm16bits,
            .device = device.device,
            .autoGain = false,
            .echoCancel = false,
            .noiseSuppress = true};
}

audio::RecordConfig uploadRecordConfig(const RecordInputDevice& device, audio::AudioEncoder encoder) {
    return {.encoder = encoder, .device = device.device, .autoGain = true, .echoCancel = false, .noiseSuppress = true};
}

TextProcessing processTextFor(const std::optional<ToolWorkflow>& workflow, const AppSettings& settings) {
    const TextOptions& o = settings.options;
    return workflow || o.polish || o.removeFillers || o.removeRepetition || o.autoFormat ? TextProcessing::on
                                                                                        : TextProcessing::off;
}

DictationRequest dictationRequestFor(const std::optional<ToolWorkflow>& workflow, const VoiceTypingHomeState& state) {
    DictationRequest request;
    request.command = workflow ? workflow->command : "";
    request.dictionary = state.dictionaryTerms;
    request.mode = workflow ? workflow->mode : WorkMode::dictate;
    request.processText = processTextFor(workflow, state.settings);
    // Without a profile in use, the request carries a default-constructed one.
    request.profile = state.profile().value_or(DictationProfile{});
    request.settings = state.settings;
    return request;
}

DictationRecording::DictationRecording(ControllerContext& context, VoiceStatusOverlay& overlay,
                                       MicrophoneDevices& microphones, StreamingPreview& preview)
    : context_(context),
      overlay_(overlay),
      microphones_(microphones),
      preview_(preview),
      streamPrewarmer_(std::make_unique<DictationStreamPrewarmer>(context.clock())) {}

std::string DictationRecording::promptFor(const std::optional<ToolWorkflow>& workflow, const std::string& plain,
                                          const std::string& withTitle) {
    // The suffix is joined straight to the title, so the texts passed as withTitle must begin with
    // whatever follows a title, such as "模式，".
    return workflow ? workflow->title + withTitle : plain;
}

std::int64_t DictationRecording::elapsedMs(base::SteadyTime since) const {
    // Integer division drops the remainder: 1999 microseconds give 1.
    return (context_.clock().steadyNow() - since).count() / 1000;
}

// The key is the dump of a JSON array holding the service address, the identity and everything the
// request depends on. A change in one of them yields another key, so a standby opened under the
// old values no longer matches. A new input to the request belongs in the key too.
StreamConnectionSpec DictationRecording::streamConnectionSpec(const std::optional<ToolWorkflow>& workflow) const {
    const VoiceTypingHomeState& s = context_.state;
    DictationRequest request = dictationRequestFor(workflow, s);
    base::Json terms = base::Json::array();
    for (const DictionaryTerm& term : s.dictionaryTerms) terms.push_back(term.toJson());
    base::Json key = base::Json::array();
    key.push_back(context_.serviceBaseUrl());
    // A null keeps the token's place in the array when nobody is signed in.
    key.push_back(s.session ? base::Json(s.session->accessToken) : base::Json(nullptr));
    key.push_back(s.anonymousDeviceId);
    key.push_back(std::string(workModeName(request.mode)));
    key.push_back(request.profile.toJson());
    key.push_back(s.settings.toJson());
    key.push_back(std::move(terms));
    key.push_back(request.command);
    key.push_back(request.processesText());
    return {key.dump(), std::move(request)};
}

// Transcripts of a start that a cancel or a newer start has superseded are
// dropped: they would overwrite the prompt and the overlay of what followed.
TranscriptCallback DictationRecording::transcriptCallback(std::int64_t generation) {
    return [this, watch = context_.watch(), generation](const std::string& text, TranscriptStage stage) {
        // The watch is tested first, because isCurrent reads the context, which must still exist.
        if (watch && isCurrent(generation)) handleStreamingTranscript(text, stage == TranscriptStage::final);
    };
}

// Starts the connection and the microphone as two detached coroutines, each reporting through its
// own promise, and waits on a third that joins them. On success the session is handed to the
// DictationSession; on failure the stream is torn down and the first error raised again.
QCoro::Task<> DictationRecording::startStreamingRecording(std::optional<ToolWorkflow> workflow,
                                                         RecordInputDevice device) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    const base::SteadyTime startedAt = context_.clock().steadyNow();
    auto audio = AudioChunkStream::create();
    auto closed = std::make_shared<base::SharedPromise<>>();
    // The stream's connection, held by the session until the start (or a
    // finish waiting for it) takes it.
    using SessionPointer = std::shared_ptr<DictationStreamSession>;
    auto connection = std::make_shared<StreamConnection>();
    // This generation stands for the start from here on: chunks, transcripts and the cleanup below
    // are matched against it.
    const std::int64_t generation = s.dictation.openStream(audio, closed, connection);
    // The live preview writes into the app's own input, so it is left out when the text goes to an
    // external target.
    if (!s.dictation.externalTargetMode()) preview_.begin();

    // The lambda has no captures and takes all it needs as parameters. Parameters are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    base::detach([](DictationRecording& self, MountWatch watch, std::optional<ToolWorkflow> workflow,
                    std::shared_ptr<AudioChunkStream> audio, std::int64_t generation,
                    std::shared_ptr<base::SharedPromise<SessionPointer>> connection) -> QCoro::Task<> {
        try {
            SessionPointer session = co_await self.connectRecordingStream(workflow, audio, generation);
            if (watch && self.isCurrent(generation)) {
                VoiceTypingHomeState& state = self.context_.state;
                self.context_.update([](VoiceTypingHomeState& st) { st.dictation.serviceConnected(); });
                // Connection and first audio can arrive in either order, and the later one sets
                // the "recognizing" prompt: here if audio came first, in handleChunk if the
                // service was ready first.
                if (state.dictation.streamAudioReceived())
                    self.context_.update([&](VoiceTypingHomeState& st) {
                        st.voicePrompt = promptFor(workflow, "正在实时识别...", "模式，正在实时识别...");
                    });
                self.overlay_.showRecording();
            }
            // Settled even when the start was superseded, so that whoever holds the promise gets
            // the session and can close it.
            connection->setValue(std::move(session));
        } catch (...) {
            connection->setException(std::current_exception());
        }
    }(*this, watch, workflow, audio, generation, connection));

    auto microphone = std::make_shared<base::SharedPromise<>>();
    base::detach([](DictationRecording& self, MountWatch watch, std::int64_t generation, RecordInputDevice device,
                    std::shared_ptr<AudioChunkStream> audio, std::shared_ptr<base::SharedPromise<>> closed,
                    base::SteadyTime startedAt, std::optional<ToolWorkflow> workflow,
                    std::shared_ptr<base::SharedPromise<>> microphone) -> QCoro::Task<> {
        try {
            // Thrown rather than returned, so the microphone promise still settles, with a
            // failure.
            if (!watch) throw ControllerGone{};
            co_await self.startMicrophone(generation, std::move(device), audio, closed, startedAt, workflow);
            microphone->setValue();
        } catch (...) {
            microphone->setException(std::current_exception());
        }
    }(*this, watch, generation, device, audio, closed, startedAt, workflow, microphone));

    auto both = std::make_shared<base::SharedPromise<>>();
    auto pending = std::make_shared<int>(2);
    base::detach(joinPart(connection, both, pending));
    base::detach(joinPart(microphone, both, pending));
    std::exception_ptr failure;
    try {
        // The error is only stored in the handler, since C++ does not allow co_await inside a
        // catch block and the cleanup has to await.
        co_await both->wait();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch) co_return;
    if (!failure) {
        // The join succeeded, so this promise is already settled and the wait merely fetches the
        // session.
        SessionPointer session = co_await connection->wait();
        // True means the DictationSession has accepted the session for this generation, and the
        // start is complete.
        if (watch && s.dictation.connectionArrived(connection, generation, session)) co_return;
        // A cancel or a newer start came meanwhile: this session is nobody's.
        co_await session->cancel();
        co_await session->dispose();
        co_return;
    }
    const auto inFlight = s.dictation.takeStreamStartFuture();
    // The failure of a superseded start is dropped: its caller is not told, and the state now
    // belongs to what followed.
    if (!isCurrent(generation)) co_return;
    // Makes this generation stale before the awaits below, so chunks and transcripts that still
    // arrive are ignored during the cleanup.
    s.dictation.supersedeStream();
    if (inFlight) {
        try {
            // If the microphone failed first, the connection may still be opening; its session is
            // awaited and closed, or it would stay open with no owner. If the connection itself
            // failed, the wait raises that same error and the empty handler absorbs it.
            SessionPointer late = co_await inFlight->wait();
            co_await late->cancel();
            co_await late->dispose();
        } catch (...) {
        }
        if (!watch) co_return;
    }
    // An error from stopping is swallowed, so that the rest of the cleanup runs and the caller
    // gets the original failure.
    try {
        co_await context_.recorder.stop();
    } catch (...) {
    }
    if (!watch) co_return;
    endRecordingState();
    co_await disposeStreamingResources(true);
    // Puts back the text that stood in the input before the preview began to replace it.
    if (watch) preview_.finish(PreviewEnd::restoreBaseText);
    std::rethrow_exception(failure);
}

// Starts the recorder's PCM stream with handlers that share one tap. Once the tap is cancelled all
// three handlers do nothing, which silences a recorder that is still delivering.
QCoro::Task<> DictationRecording::startMicrophone(std::int64_t generation, RecordInputDevice device,
                                                  std::shared_ptr<AudioChunkStream> audio,
                                                  std::shared_ptr<base::SharedPromise<>> closed,
                                                  base::SteadyTime startedAt, std::optional<ToolWorkflow> workflow) {
    const MountWatch watch = context_.watch();
    auto tap = std::make_shared<MicrophoneTap>();
    audio::PcmStreamHandlers handlers;
    handlers.onChunk = [this, watch, tap, generation, startedAt, workflow](const QByteArray& chunk) {
        if (tap->cancelled || !watch) return;
        handleChunk(generation, chunk, startedAt, workflow);
    };
    const auto settle = [closed] {
        // The end and the error handler both settle this promise, and it may be settled only once.
        if (!closed->isSettled()) closed->setValue();
    };
    handlers.onEnd = [tap, audio, settle] {
        if (tap->cancelled) return;
        audio->end();
        settle();
    };
    handlers.onError = [tap, audio, settle](const std::string& message) {
        if (tap->cancelled) return;
        // The error travels through the audio stream to its reader, while closed settles normally:
        // it says only that the microphone has finished.
        audio->fail(std::make_exception_ptr(audio::AudioRecorderError(message)));
        settle();
    };
    co_await context_.recorder.startStream(streamingRecordConfig(device), std::move(handlers));
    if (!watch) co_return;
    // The DictationSession receives the tap only further down, so a release during the await above
    // could not cancel it. This start therefore cancels its own tap and stops the recorder.
    if (!isCurrent(generation)) {
        tap->cancelled = true;
        co_await context_.recorder.stop();
        co_return;
    }
    context_.update([&](VoiceTypingHomeState& st) {
        st.dictation.streamMicrophoneStarted(device.label, tap);
        st.voicePrompt = promptFor(workflow, "正在等待麦克风音频...", "模式，正在等待麦克风音频...");
        st.voiceResultText.clear();
        st.voicePromptIsError = false;
    });
    overlay_.showRecording();
    context_.clearAppError();
}

void DictationRecording::handleChunk(std::int64_t generation, const QByteArray& chunk, base::SteadyTime startedAt,
                                     const std::optional<ToolWorkflow>& workflow) {
    VoiceTypingHomeState& s = context_.state;
    if (!isCurrent(generation)) return;
    // The first chunk with data, not the opening of the microphone, starts the ticker and the
    // silence clock, so the seconds shown leave out the device's start-up time.
    if (!chunk.isEmpty() && !s.dictation.streamAudioReceived()) {
        kControllerLog.info("dictation first PCM: " + std::to_string(elapsedMs(startedAt)) + "ms");
        context_.update([&](VoiceTypingHomeState& st) {
            st.dictation.firstAudioArrived();
            if (st.dictation.streamServiceReady())
                st.voicePrompt = promptFor(workflow, "正在实时识别...", "模式，正在实时识别...");
        });
        restartRecordingTicker(generation);
        resetSilenceReminder();
        overlay_.showRecording();
    }
    s.dictation.audioStreamed(chunk.size());
    observeDesktopPcm16Audio(chunk);
    // The stream is empty once the resources are released; the chunk is then not passed on.
    if (const auto& audio = s.dictation.streamAudioController()) audio->push(chunk);
}

void DictationRecording::observeDesktopPcm16Audio(const QByteArray& chunk) {
    const std::optional<double> dbfs = audio::pcm16Dbfs(chunk.constData(), std::size_t(chunk.size()));
    if (!dbfs) return;
    const double level = levelFromDbfs(*dbfs);
    VoiceTypingHomeState& s = context_.state;
    const base::Instant now = context_.now();
    // Tested on every measurable chunk, ahead of the throttle below, so a short sound between two
    // published levels still counts against silence.
    if (level >= kAudibleLevel) s.dictation.soundHeard(now);
    const std::optional<base::Instant>& published = s.dictation.lastPcmAudioAt();
    // Limits state updates: with chunks at 0, 40, 80 and 120 ms, those at 0 and 120 publish a
    // level.
    if (!published || now - *published >= kLevelPublishInterval) {
        s.dictation.levelSampled(now);
        context_.update([level](VoiceTypingHomeState& st) { st.dictation.levelChanged(level); });
    }
}

void DictationRecording::startAmplitudeUpdates() {
    // A second call keeps the running subscription, so levels are not delivered twice.
    if (amplitudeSubscription_) return;
    const MountWatch watch = context_.watch();
    amplitudeSubscription_ = context_.recorder.onAmplitudeChanged(
        kAmplitudeInterval,
        [this, watch](double dbfs) {
            if (!watch) return;
            context_.update(
                [level = levelFromDbfs(dbfs)](VoiceTypingHomeState& st) { st.dictation.levelChanged(level); });
            overlay_.updateAudibleState();
        },
        [this, watch](const std::string&) {
            if (watch) context_.showAppError("录音音量读取失败", true);
        });
}

// Counts the present moment as sound, so that silence is measured from now.
void DictationRecording::resetSilenceReminder() { context_.state.dictation.soundHeard(context_.now()); }

void DictationRecording::restartRecordingTicker(std::optional<std::int64_t> streamGeneration) {
    const MountWatch watch = context_.watch();
    // Storing the new handle replaces the previous ticker. With a generation, ticks of a stale
    // stream do nothing; without one, only the watch is tested.
    recordingTicker_ = context_.scheduler.scheduleRepeating(
        std::chrono::seconds(1), [this, watch, streamGeneration] {
            if (!watch || (streamGeneration && !isCurrent(*streamGeneration))) return;
            context_.update([](VoiceTypingHomeState& st) { st.dictation.secondTicked(); });
            overlay_.showRecording();
            // The microphone is checked at even seconds, 2, 4, 6, so every other tick.
            if (context_.state.dictation.recordingSeconds() % 2 == 0)
                base::detach(microphones_.refreshRecordingMicrophoneAvailability());
        });
}

void DictationRecording::handleStreamingTranscript(const std::string& text, bool isFinal) {
    const std::string trimmed(base::trimWhitespace(text));
    // A blank transcript is ignored, so it cannot erase text already shown.
    if (trimmed.empty()) return;
    VoiceTypingHomeState& s = context_.state;
    // Read before the update below fills voiceResultText; afterwards the first transcript could
    // not be told from later ones.
    const bool wasEmpty = base::trimWhitespace(s.voiceResultText).empty();
    if (!s.dictation.externalTargetMode()) preview_.replace(trimmed);
    if (!context_.mounted()) return;
    context_.update([&](VoiceTypingHomeState& st) {
        st.voicePrompt = trimmed;
        st.voiceResultText = trimmed;
        st.voicePromptIsError = false;
    });
    // Recognized text counts as sound too, which holds off the silence reminder when speech stays
    // below the audible level.
    s.dictation.soundHeard(context_.now());
    // maintainStreamStandby refuses while a recording has no text yet, so the first transcript is
    // the moment when a session for the next dictation can be prepared.
    if (wasEmpty) maintainStreamStandby();
    overlay_.showTranscript(trimmed, isFinal);
}

namespace {

// The opening may end after the controller and its scheduler went (a quit
// while the standby connects): the time is read only while the owner lives.
QCoro::Task<std::shared_ptr<DictationStreamSession>> openStandbySession(DictationApiClient api, DictationRequest request,
                                                                        base::Scheduler& scheduler, MountWatch watch,
                                                                        TranscriptCallback onTranscript) {
    const base::SteadyTime started = scheduler.clock().steadyNow();
    // Opened without audio; connectRecordingStream attaches the stream when a recording takes this
    // session.
    auto session = co_await api.startDictationStream(nullptr, std::move(request), std::move(onTranscript));
    if (watch.ownerAlive()) {
        kControllerLog.info("dictation standby ready: " +
                            std::to_string((scheduler.clock().steadyNow() - started).count() / 1000) + "ms");
    }
    co_return session;
}

}  // namespace

// Brings the standby in line with the current state: dropped when dictation is not possible, left
// alone while a start is under way, otherwise ensured for the current key. It can be called after
// any change that affects the key.
void DictationRecording::maintainStreamStandby() {
    if (!context_.mounted()) return;
    VoiceTypingHomeState& s = context_.state;
    const auto& quota = s.usageQuota;
    // A missing, disabled or unlimited quota allows, as does a limit below 1. With a limit of
    // 1000, 999 used characters still allow and 1000 do not.
    const bool quotaAllows = !quota || !quota->enabled || quota->isUnlimited || quota->limitChars < 1 ||
                             quota->usedChars < quota->limitChars;
    const bool wanted = s.privacyConsentAccepted && !s.profiles.empty() && s.hasAuthToken() && quotaAllows;
    if (!streamPrewarmer_) return;
    if (!wanted) {
        streamPrewarmer_->reset();
        return;
    }
    const DictationSession& d = s.dictation;
    // Until the first transcript the running start may still need the connection, so no other is
    // opened beside it.
    if (d.voiceStartPending() || (d.recording() && base::trimWhitespace(s.voiceResultText).empty())) return;
    // The key is built for the voice cleanup workflow, so a start with a workflow that gives
    // another key does not match this standby.
    StreamConnectionSpec spec = streamConnectionSpec(voiceCleanupWorkflow());
    base::detach(streamPrewarmer_->ensure(
        spec.key, [api = context_.api(), request = std::move(spec.request), &scheduler = context_.scheduler,
                   watch = context_.watch()](TranscriptCallback onTranscript) {
            return openStandbySession(api, request, scheduler, watch, std::move(onTranscript));
        }));
}

QCoro::Task<std::shared_ptr<DictationStreamSession>> DictationRecording::connectRecordingStream(
    std::optional<ToolWorkflow> workflow, std::shared_ptr<AudioChunkStream> audio, std::int64_t generation) {
    const MountWatch watch = context_.watch();
    StreamConnectionSpec spec = streamConnectionSpec(workflow);
    const base::SteadyTime started = context_.clock().steadyNow();
    DictationApiClient api = context_.api();
    std::shared_ptr<DictationStreamSession> session;
    // Gives no session when no standby serves this key; one is then opened below. The callback is
    // bound to this recording's generation, as the standby was opened before that existed.
    if (streamPrewarmer_) session = co_await streamPrewarmer_->take(spec.key, transcriptCallback(generation));
    stopIfGone(watch);
    const bool prewarmed = session != nullptr;
    if (session)
        session->attachAudio(audio);
    else
        session = co_await api.startDictationStream(audio, std::move(spec.request), transcriptCallback(generation));
    stopIfGone(watch);
    kControllerLog.info("dictation ASR ready: " + std::to_string(elapsedMs(started)) +
                        "ms, prewarmed=" + (prewarmed ? "true" : "false"));
    co_return session;
}

void DictationRecording::endRecordingState() {
    recordingTicker_.cancel();
    context_.update([](VoiceTypingHomeState& st) { st.dictation.microphoneReleased(); });
}

void DictationRecording::dispose() {
    recordingTicker_.cancel();
    amplitudeSubscription_.reset();
    // Leaves the pointer null, which is why maintainStreamStandby and connectRecordingStream test
    // it before use.
    streamPrewarmer_.reset();
}

QCoro::Task<> DictationRecording::disposeStreamingResources(bool disposeSession) {
    // Taking the resources out of the DictationSession before the await means a second call
    // meanwhile finds nothing left to release.
    const auto [tap, audio, session] = context_.state.dictation.releaseStream();
    if (tap) tap->cancelled = true;
    if (audio) audio->end();
    // With false the session is not disposed here, so a caller that still needs it must hold its
    // own pointer.
    if (disposeSession && session) {
        try {
            co_await session->dispose();
        } catch (const std::exception& error) {
            // Logged and not raised, so it cannot replace the failure that startStreamingRecording
            // is about to rethrow.
            kControllerLog.debug(std::string("streaming session cleanup failed: ") + error.what());
        }
    }
}

}  // namespace orvane::app::controller
