// The dictation's transitions and the checks of its invariants.
#include "app/controller/dictation/dictation_session.h"

#include "app/controller/controller_log.h"

#include <cassert>
#include <utility>

namespace orvane::app::controller {

// Moves one dictation through its phases and keeps the stream, preview and progress fields in step
// with them. A full run goes idle, starting, recording, finishing, processing and back to idle,
// while startFlow_ runs beside the phase and may end later. enter() only logs and stores the
// phase; the transitions around it assert the phase they need, change the related fields and then
// call checkInvariants(), so a half-made change is not judged. openStream() numbers each stream,
// and connectionArrived() uses that number to turn away a connection whose stream has been
// superseded.
std::string_view dictationPhaseName(DictationPhase phase) {
    switch (phase) {
        case DictationPhase::idle: return "idle";
        case DictationPhase::starting: return "starting";
        case DictationPhase::recording: return "recording";
        case DictationPhase::finishing: return "finishing";
        case DictationPhase::processing: return "processing";
        case DictationPhase::cancelling: return "cancelling";
        case DictationPhase::cancellingStart: return "cancellingStart";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that warn about unhandled enumerators can point here when a phase is added.
    return "unknown";
}

// A cancelled start rules the display out first, whatever the phase. Recording and finishing want
// it even after the start's flow has ended; idle and starting want it only while that flow runs.
bool DictationSession::startDisplayDue() const {
    if (startFlow_ == StartFlow::cancelled) return false;
    switch (phase_) {
        case DictationPhase::recording:
        case DictationPhase::finishing: return true;
        case DictationPhase::idle:
        case DictationPhase::starting: return startFlow_ == StartFlow::running;
        case DictationPhase::processing:
        case DictationPhase::cancelling:
        case DictationPhase::cancellingStart: return false;
    }
    return false;
}

// Each change of phase is logged: the one line a report needs to follow a
// dictation.
void DictationSession::enter(DictationPhase next) {
    // Entering the current phase again does nothing, so the log holds real changes only, such as
    // "dictation phase: idle -> starting".
    if (next == phase_) return;
    kControllerLog.debug(std::string("dictation phase: ") + std::string(dictationPhaseName(phase_)) + " -> " +
                         std::string(dictationPhaseName(next)));
    phase_ = next;
}

const std::set<int>& DictationSession::streamingPreviewDeletedOffsets() const {
    // The shared empty set gives the returned reference something to point at when there is no
    // preview. With a preview, the reference lasts only until previewBegins() or previewEnds()
    // replaces or drops it.
    static const std::set<int> none;
    return streamingPreview_ ? streamingPreview_->deletedOffsets : none;
}

// ---- The start ----

void DictationSession::startBegins(base::Instant now) {
    assert(phase_ == DictationPhase::idle && startFlow_ == StartFlow::none && "a start while another dictation runs");
    enter(DictationPhase::starting);
    // Phase and flow must both be set before the check below, because starting without a flow
    // breaks an invariant.
    startFlow_ = StartFlow::running;
    resetStreamProgress();
    voiceStartStopwatch_ = Stopwatch::startedNow(now);
    checkInvariants();
}

void DictationSession::startEnds() {
    startFlow_ = StartFlow::none;
    // Only a start that never got to the microphone is still in starting here. A recording goes
    // on, and cancellingStart waits for microphoneReleased().
    if (phase_ == DictationPhase::starting) enter(DictationPhase::idle);
    checkInvariants();
}

void DictationSession::uploadMicrophoneStarted(const std::string& label, base::Instant now) {
    assert(phase_ == DictationPhase::starting && "the microphone opened outside a start");
    enter(DictationPhase::recording);
    recordingStopwatch_ = Stopwatch::startedNow(now);
    resetRecordingProgress();
    recordingMicrophoneLabel_ = label;
    checkInvariants();
}

void DictationSession::streamMicrophoneStarted(const std::string& label, std::shared_ptr<MicrophoneTap> tap) {
    assert(phase_ == DictationPhase::starting && "the microphone opened outside a start");
    enter(DictationPhase::recording);
    microphoneStreamSubscription_ = std::move(tap);
    // PCM may have come before the start heard back from the recorder.
    if (microphoneProgress_ == MicrophoneProgress::opening) microphoneProgress_ = MicrophoneProgress::open;
    resetRecordingProgress();
    recordingMicrophoneLabel_ = label;
    checkInvariants();
}

// ---- The finish ----

void DictationSession::finishAsked() {
    assert(phase_ == DictationPhase::recording && "a finish without a recording");
    enter(DictationPhase::finishing);
    checkInvariants();
}

void DictationSession::audioHandedOver() {
    assert(phase_ == DictationPhase::finishing && "audio handed over without a finish");
    enter(DictationPhase::processing);
    // The seconds, level and microphone label belong to the recording that has just ended; the
    // result's wait starts without them.
    resetRecordingProgress();
    checkInvariants();
}

void DictationSession::processingEnds() {
    assert(phase_ == DictationPhase::processing && "a result without processing");
    enter(DictationPhase::idle);
    checkInvariants();
}

void DictationSession::finishEnds() {
    // Once audioHandedOver() has moved the phase to processing, or the dictation is idle, this
    // changes nothing.
    if (phase_ == DictationPhase::finishing) enter(DictationPhase::recording);
    checkInvariants();
}

base::Microseconds DictationSession::stopRecordingStopwatch(base::Instant now) {
    // Stopping folds the running span into the total, so asking again gives the same length:
    // started at 10 s and stopped at 13 s it gives 3 s, and a second call at 20 s still gives 3 s.
    recordingStopwatch_.stop(now);
    return recordingStopwatch_.elapsed(now);
}

// ---- The cancel ----

void DictationSession::cancelAsked() {
    // The flow is marked before the phase moves. cancelBegins() then takes starting or recording
    // to its cancelling phase before the invariants are checked, since a cancelled start may be in
    // neither.
    if (startFlow_ == StartFlow::running) startFlow_ = StartFlow::cancelled;
    cancelBegins();
}

void DictationSession::cancelBegins() {
    if (phase_ == DictationPhase::recording)
        enter(DictationPhase::cancelling);
    else if (phase_ == DictationPhase::starting)
        enter(DictationPhase::cancellingStart);
    checkInvariants();
}

// A start that fails after a finish was asked (its connection never came)
// releases the microphone while the finish processes: the phase stays.
void DictationSession::microphoneReleased() {
    // Read before the switch; a cancelled flow counts as not running, so its release ends in idle.
    const bool startStillRuns = startFlow_ == StartFlow::running;
    switch (phase_) {
        case DictationPhase::starting:
        case DictationPhase::recording:
            // The start's flow has not returned yet, so the phase goes back to starting and
            // startEnds() later takes it to idle. A held session must be released first, as
            // neither phase may hold one.
            enter(startStillRuns ? DictationPhase::starting : DictationPhase::idle);
            break;
        case DictationPhase::finishing:
        case DictationPhase::cancelling:
        case DictationPhase::cancellingStart:
            enter(DictationPhase::idle);
            break;
        case DictationPhase::idle:
        case DictationPhase::processing:
            break;
    }
    resetRecordingProgress();
    checkInvariants();
}

// ---- The recognition stream ----

std::int64_t DictationSession::openStream(std::shared_ptr<AudioChunkStream> audio,
                                          std::shared_ptr<base::SharedPromise<>> closed,
                                          std::shared_ptr<StreamConnection> connection) {
    // The new number makes earlier callbacks stale: if the last stream was 3, this one is 4 and
    // isCurrentStream(3) turns false. Resources still held are replaced below, not closed, so
    // releaseStream() belongs before this.
    ++streamGeneration_;
    lastPcmAudioAt_.reset();
    streamedAudioBytes_ = 0;
    resetStreamProgress();
    streamAudioController_ = std::move(audio);
    streamAudioClosed_ = std::move(closed);
    streamStartFuture_ = std::move(connection);
    checkInvariants();
    return streamGeneration_;
}

bool DictationSession::connectionArrived(const std::shared_ptr<StreamConnection>& connection, std::int64_t generation,
                                         std::shared_ptr<DictationStreamSession> session) {
    // Compared by pointer, so a late connection does not clear the slot of a newer stream's
    // connection.
    if (streamStartFuture_ == connection) streamStartFuture_.reset();
    // On false the session is not stored. A caller that has to close it must keep its own pointer.
    if (!isCurrentStream(generation)) return false;
    streamSession_ = std::move(session);
    checkInvariants();
    return true;
}

std::shared_ptr<StreamConnection> DictationSession::takeStreamStartFuture() { return std::exchange(streamStartFuture_, nullptr); }

void DictationSession::adoptStreamSession(std::shared_ptr<DictationStreamSession> session) {
    streamSession_ = std::move(session);
    checkInvariants();
}

void DictationSession::serviceConnected() { serviceProgress_ = ServiceProgress::ready; }

void DictationSession::audioStreamed(std::int64_t bytes) { streamedAudioBytes_ += bytes; }

void DictationSession::firstAudioArrived() {
    microphoneProgress_ = MicrophoneProgress::hearing;
    recordingSeconds_ = 0;
}

ReleasedStream DictationSession::releaseStream() {
    // Ownership moves to the caller and the members become null, so a second release hands back
    // three null pointers. The generation and streamStartFuture_ stay as they are;
    // supersedeStream() and takeStreamStartFuture() deal with those.
    ReleasedStream released{std::exchange(microphoneStreamSubscription_, nullptr),
                            std::exchange(streamAudioController_, nullptr), std::exchange(streamSession_, nullptr)};
    streamAudioClosed_.reset();
    resetStreamProgress();
    checkInvariants();
    return released;
}

// ---- The live preview ----

void DictationSession::previewBegins(std::string baseText, TextSelection selection) {
    // Starts with an empty transcript and no deletions, discarding any earlier preview.
    streamingPreview_ = StreamingPreviewText{std::move(baseText), std::string(), selection, {}};
}

void DictationSession::previewShows(TextSelection selection, std::string transcript) {
    // A transcript that arrives after previewEnds() is dropped. With a preview, baseText and the
    // deleted offsets are kept across updates.
    if (!streamingPreview_) return;
    streamingPreview_->selection = selection;
    streamingPreview_->text = std::move(transcript);
}

void DictationSession::previewCharacterDeleted(int offset) {
    if (streamingPreview_) streamingPreview_->deletedOffsets.insert(offset);
}

// ---- The recording's progress ----

void DictationSession::soundHeard(base::Instant at) {
    lastAudibleAt_ = at;
    macosSilenceReminderActive_ = false;
}

void DictationSession::silenceObserved(base::Instant now, base::Microseconds remindAfter) {
    // With no sound heard yet, the first observation becomes the reference. With remindAfter at 5
    // s, a first call at 10 s only sets it, and a call at 15 s turns the reminder on.
    if (!lastAudibleAt_) lastAudibleAt_ = now;
    if (now - *lastAudibleAt_ >= remindAfter) macosSilenceReminderActive_ = true;
}

void DictationSession::resetStreamProgress() {
    microphoneProgress_ = MicrophoneProgress::opening;
    serviceProgress_ = ServiceProgress::connecting;
}

void DictationSession::resetRecordingProgress() {
    recordingSeconds_ = 0;
    audioLevel_ = 0;
    recordingMicrophoneLabel_.clear();
}

void DictationSession::checkInvariants() const {
    assert((phase_ != DictationPhase::starting || startFlow_ != StartFlow::none) &&
           "the starting phase without a start flow");
    // This leaves idle, cancelling and cancellingStart for a cancelled start; idle occurs when the
    // microphone is released before the start's flow returns.
    assert((startFlow_ != StartFlow::cancelled ||
            (phase_ != DictationPhase::starting && phase_ != DictationPhase::recording &&
             phase_ != DictationPhase::finishing && phase_ != DictationPhase::processing)) &&
           "a cancelled start goes on");
    // A session must therefore be stored after the microphone has started, and released before the
    // phase goes to idle or back to starting.
    assert((!streamSession_ || phase_ == DictationPhase::recording || phase_ == DictationPhase::finishing ||
            phase_ == DictationPhase::processing || phase_ == DictationPhase::cancelling) &&
           "a recognition session held outside a recording");
}

}  // namespace orvane::app::controller
