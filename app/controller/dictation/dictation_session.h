// The dictation's own state: its phase, the start's flow, the streaming
// start's progress, the recognition stream it holds, where its text goes,
// the live preview in the in-app input and the recording's progress. Its
// fields change only through the named transitions below; the view assembly
// and the other parts read them.
//
// Invariants (checked after every transition in builds without NDEBUG):
// - one phase at a time, so the microphone never records while a result is
//   processed;
// - the starting phase has a start flow behind it;
// - a cancelled start never records, finishes or processes;
// - a recognition session is held only from the microphone's start to the
//   end of the processing or the cancel.
#pragma once

#include "app/services/streaming/audio_chunk_stream.h"
#include "app/services/streaming/dictation_stream_session.h"
#include "app/ui/state/text_editing_model.h"
#include "base/instant.h"
#include "base/qt/shared_promise.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvane::app::controller {

// A text selection of the in-app input, in UTF-16 code units.
using TextSelection = ui::TextSelection;

// The controller's end of the recorder's PCM stream: cancelling it makes the
// handlers given to the recorder drop everything that still arrives.
struct MicrophoneTap {
    bool cancelled = false;
};

// A stopwatch on the controller's clock: started, stopped and read by the
// recording parts.
struct Stopwatch {
    std::optional<base::Instant> startedAt;
    base::Microseconds accumulated{0};

    static Stopwatch startedNow(base::Instant now) { return {now, base::Microseconds(0)}; }
    void stop(base::Instant now) {
        if (startedAt) accumulated += now - *startedAt;
        startedAt.reset();
    }
    base::Microseconds elapsed(base::Instant now) const {
        return startedAt ? accumulated + (now - *startedAt) : accumulated;
    }
};

// What the dictation is doing; one value, so no two of these hold at once.
enum class DictationPhase {
    idle,             // nothing runs
    starting,         // the start's gates run and the microphone opens
    recording,        // the microphone runs (a streaming start may still connect)
    finishing,        // the finish was asked; the microphone stops (upload)
    processing,       // the audio is handed over; the result is awaited
    cancelling,       // a cancel releases a running microphone and its stream
    cancellingStart,  // a cancel releases a start whose microphone never ran
};
std::string_view dictationPhaseName(DictationPhase phase);

// The start's own flow. It may outlive its phase: a finish or a cancel can
// come while the recognition service still connects, and the start ends
// only once its connection is back. No new start begins before it ends.
enum class StartFlow { none, running, cancelled };

// How far a streaming start has come; the overlay's starting display says it.
enum class MicrophoneProgress { opening, open, hearing };  // hearing: PCM has arrived
enum class ServiceProgress { connecting, ready };

// Where the dictation's text goes.
enum class TextDestination { inAppInput, focusedApp };

using StreamConnection = base::SharedPromise<std::shared_ptr<DictationStreamSession>>;

// The stream resources a release hands back, for the caller to close.
struct ReleasedStream {
    std::shared_ptr<MicrophoneTap> tap;
    std::shared_ptr<AudioChunkStream> audio;
    std::shared_ptr<DictationStreamSession> session;
};

// The transcript shown in the in-app input while a dictation streams: it
// stands in for `selection` of `baseText`.
struct StreamingPreviewText {
    std::string baseText;
    std::string text;
    TextSelection selection;
    std::set<int> deletedOffsets;  // code points of `text` the user deleted
};

// Thread use: the main thread.
class DictationSession {
public:
    // ---- Reads ----
    DictationPhase phase() const { return phase_; }
    StartFlow startFlow() const { return startFlow_; }
    // The microphone runs: recording, finishing or cancelling a recording.
    bool recording() const {
        return phase_ == DictationPhase::recording || phase_ == DictationPhase::finishing ||
               phase_ == DictationPhase::cancelling;
    }
    bool processing() const { return phase_ == DictationPhase::processing; }
    bool voiceStartPending() const { return startFlow_ != StartFlow::none; }
    bool voiceStartCancelled() const { return startFlow_ == StartFlow::cancelled; }
    // A finish or a cancel is under way; another one waits for its end.
    bool voiceCancelInProgress() const {
        return phase_ == DictationPhase::finishing || phase_ == DictationPhase::processing ||
               phase_ == DictationPhase::cancelling || phase_ == DictationPhase::cancellingStart;
    }
    // The recording (or starting) display is still wanted when the early
    // hint's time is up: not once the dictation is processed or cancelled.
    bool startDisplayDue() const;
    bool shortcutBusy() const { return shortcutBusy_; }

    std::int64_t streamGeneration() const { return streamGeneration_; }
    bool isCurrentStream(std::int64_t generation) const { return streamGeneration_ == generation; }
    const std::shared_ptr<DictationStreamSession>& streamSession() const { return streamSession_; }
    const std::shared_ptr<StreamConnection>& streamStartFuture() const { return streamStartFuture_; }
    const std::shared_ptr<AudioChunkStream>& streamAudioController() const { return streamAudioController_; }
    const std::shared_ptr<base::SharedPromise<>>& streamAudioClosed() const { return streamAudioClosed_; }
    bool holdsStreamResources() const { return streamSession_ || streamAudioController_ || microphoneStreamSubscription_; }
    std::int64_t streamedAudioBytes() const { return streamedAudioBytes_; }
    MicrophoneProgress microphoneProgress() const { return microphoneProgress_; }
    bool streamMicrophoneStarted() const { return microphoneProgress_ != MicrophoneProgress::opening; }
    bool streamAudioReceived() const { return microphoneProgress_ == MicrophoneProgress::hearing; }
    bool streamServiceReady() const { return serviceProgress_ == ServiceProgress::ready; }

    TextDestination destination() const { return destination_; }
    bool externalTargetMode() const { return destination_ == TextDestination::focusedApp; }
    bool recordingForTargetInput() const { return recordingTargetSelection_.has_value(); }
    const std::optional<TextSelection>& recordingTargetSelection() const { return recordingTargetSelection_; }

    const std::optional<StreamingPreviewText>& streamingPreview() const { return streamingPreview_; }
    bool streamingPreviewActive() const { return streamingPreview_.has_value(); }
    const std::set<int>& streamingPreviewDeletedOffsets() const;

    int recordingSeconds() const { return recordingSeconds_; }
    double audioLevel() const { return audioLevel_; }
    const std::string& recordingMicrophoneLabel() const { return recordingMicrophoneLabel_; }
    const std::optional<Stopwatch>& voiceStartStopwatch() const { return voiceStartStopwatch_; }
    const std::optional<base::Instant>& lastAudibleAt() const { return lastAudibleAt_; }
    const std::optional<base::Instant>& lastPcmAudioAt() const { return lastPcmAudioAt_; }
    bool macosSilenceReminderActive() const { return macosSilenceReminderActive_; }
    const std::string& macosOverlayNotice() const { return macosOverlayNotice_; }

    // ---- The start ----
    // idle → starting. The streaming progress starts over.
    void startBegins(base::Instant now);
    // The start's flow has returned; a start that never reached the
    // microphone leaves the starting phase.
    void startEnds();
    // starting → recording, the file recorder's clock running from `now`.
    void uploadMicrophoneStarted(const std::string& label, base::Instant now);
    // starting → recording with the PCM stream's tap.
    void streamMicrophoneStarted(const std::string& label, std::shared_ptr<MicrophoneTap> tap);

    // ---- The finish ----
    // recording → finishing.
    void finishAsked();
    // finishing → processing: the recorded audio goes to the service.
    void audioHandedOver();
    // processing → idle.
    void processingEnds();
    // The finish's gesture ended: a finish that failed before the
    // microphone stopped leaves it recording.
    void finishEnds();
    // The upload recording's length, its clock stopped at `now`.
    base::Microseconds stopRecordingStopwatch(base::Instant now);

    // ---- The cancel ----
    // A cancel's gesture: a running start is cancelled, then as cancelBegins.
    void cancelAsked();
    // recording → cancelling; starting → cancellingStart.
    void cancelBegins();
    // The microphone is released: back to starting while an uncancelled
    // start still runs (its failure), otherwise to idle; processing goes on.
    void microphoneReleased();

    // ---- The shortcut's press (its own guard: one press at a time) ----
    void shortcutPressTaken() { shortcutBusy_ = true; }
    void shortcutPressDone() { shortcutBusy_ = false; }

    // ---- The recognition stream ----
    // A new stream for this start, superseding any earlier one's callbacks;
    // gives its generation.
    std::int64_t openStream(std::shared_ptr<AudioChunkStream> audio, std::shared_ptr<base::SharedPromise<>> closed,
                            std::shared_ptr<StreamConnection> connection);
    // Callbacks of the current stream are dropped from now on.
    void supersedeStream() { ++streamGeneration_; }
    // The start's connection has come back: kept when its stream is still
    // the current one (true), otherwise nobody's.
    bool connectionArrived(const std::shared_ptr<StreamConnection>& connection, std::int64_t generation,
                           std::shared_ptr<DictationStreamSession> session);
    std::shared_ptr<StreamConnection> takeStreamStartFuture();
    // The finish waited for the connection itself.
    void adoptStreamSession(std::shared_ptr<DictationStreamSession> session);
    void serviceConnected();
    // A chunk reached the stream; the first one also restarts the seconds.
    void audioStreamed(std::int64_t bytes);
    void firstAudioArrived();
    ReleasedStream releaseStream();

    // ---- Where the text goes ----
    void aimAtInAppInput() { destination_ = TextDestination::inAppInput; }
    void aimAtFocusedApp() { destination_ = TextDestination::focusedApp; }
    void targetInAppSelection(TextSelection selection) { recordingTargetSelection_ = selection; }
    void forgetRecordingTarget() { recordingTargetSelection_.reset(); }

    // ---- The live preview ----
    void previewBegins(std::string baseText, TextSelection selection);
    void previewShows(TextSelection selection, std::string transcript);
    void previewEnds() { streamingPreview_.reset(); }
    void previewCharacterDeleted(int offset);

    // ---- The recording's progress ----
    void secondTicked() { ++recordingSeconds_; }
    void levelChanged(double level) { audioLevel_ = level; }
    void levelSampled(base::Instant at) { lastPcmAudioAt_ = at; }
    void microphoneLabelChanged(std::string label) { recordingMicrophoneLabel_ = std::move(label); }
    void soundHeard(base::Instant at);
    void silenceReminderOff() { macosSilenceReminderActive_ = false; }
    // Silence since the last sound (or since now, when none was heard): the
    // reminder comes on after `remindAfter`.
    void silenceObserved(base::Instant now, base::Microseconds remindAfter);
    void noticeShown(std::string notice) { macosOverlayNotice_ = std::move(notice); }
    void noticeCleared() { macosOverlayNotice_.clear(); }

private:
    void enter(DictationPhase next);
    void resetStreamProgress();
    void resetRecordingProgress();
    void checkInvariants() const;

    DictationPhase phase_ = DictationPhase::idle;
    StartFlow startFlow_ = StartFlow::none;
    bool shortcutBusy_ = false;

    std::int64_t streamGeneration_ = 0;
    std::shared_ptr<StreamConnection> streamStartFuture_;  // the start's connection on its way
    std::shared_ptr<DictationStreamSession> streamSession_;
    std::shared_ptr<AudioChunkStream> streamAudioController_;
    std::shared_ptr<base::SharedPromise<>> streamAudioClosed_;
    std::shared_ptr<MicrophoneTap> microphoneStreamSubscription_;
    std::int64_t streamedAudioBytes_ = 0;
    MicrophoneProgress microphoneProgress_ = MicrophoneProgress::opening;
    ServiceProgress serviceProgress_ = ServiceProgress::connecting;

    TextDestination destination_ = TextDestination::inAppInput;
    std::optional<TextSelection> recordingTargetSelection_;  // none: the text does not go to the in-app input
    std::optional<StreamingPreviewText> streamingPreview_;

    int recordingSeconds_ = 0;
    Stopwatch recordingStopwatch_;
    double audioLevel_ = 0;
    std::string recordingMicrophoneLabel_;
    std::optional<Stopwatch> voiceStartStopwatch_;
    std::optional<base::Instant> lastAudibleAt_;
    std::optional<base::Instant> lastPcmAudioAt_;
    bool macosSilenceReminderActive_ = false;
    std::string macosOverlayNotice_;
};

}  // namespace orvane::app::controller
