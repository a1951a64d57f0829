// Finish, upload and cancel.
#include "app/controller/dictation/dictation_stop.h"

#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "app/controller/dictation/voice_error_message.h"
#include "app/services/client/api_exception.h"
#include "base/qt/detach.h"
#include "base/qt/then_always.h"
#include "base/qt/with_timeout.h"

#include <filesystem>

namespace orvane::app::controller {
namespace {

// Ends a dictation, by finishing it into text or by cancelling it, on a streaming path when the
// session holds stream resources and on an upload path otherwise. A finish stops the recorder,
// shows processing, obtains a response and passes it to the result object; a cancel stops the
// recorder, drops the recording target and clears the recording state. The session in the shared
// controller state picks the path and is told of each phase change. The owner may go away during a
// co_await, so a watch is taken before suspending and tested before the state is used again.
constexpr std::int64_t kPcmBytesPerSecond = 32000;

// With no workflow the labels stay default-built. A workflow titled "翻译" gives the finished label
// "翻译已完成".
ResultLabels resultLabelsFor(const std::optional<ToolWorkflow>& workflow) {
    if (!workflow) return {};
    return {workflow->title, workflow->mode, workflow->title + "已完成"};
}

}  // namespace

// A finish passes false and so streams only when the session already holds resources. A cancel
// passes true, so a connection that is still being opened also goes through the streaming cancel.
bool DictationStop::hasStreamingResources(bool countStartInFlight) const {
    const DictationSession& d = context_.state.dictation;
    return d.holdsStreamResources() || (countStartInFlight && d.streamStartFuture());
}

void DictationStop::clearRecordingTarget() { context_.state.dictation.forgetRecordingTarget(); }

void DictationStop::showError(const std::string& message) {
    result_.setVoicePrompt(message, true);
    overlay_.showResult(message, true);
}

// Outside the recording phase the gesture does nothing. Otherwise finishAsked and finishEnds
// bracket the whole stop, whichever path it takes.
QCoro::Task<> DictationStop::finishRecordingFromGesture() {
    VoiceTypingHomeState& s = context_.state;
    if (s.dictation.phase() != DictationPhase::recording) co_return;
    const MountWatch watch = context_.watch();
    s.dictation.finishAsked();
    // The callback may capture by reference because this frame stays suspended until the awaited
    // task is done. It tests the watch first, since s refers into a context that may be gone by
    // then.
    co_await base::thenAlways(stopRecording(), [&] {
        if (!watch) return;
        s.dictation.finishEnds();
        recording_.maintainStreamStandby();
    });
}

QCoro::Task<> DictationStop::stopRecording() {
    if (hasStreamingResources(false))
        co_await stopStreamingRecording();
    else
        co_await stopUploadRecording();
}

QCoro::Task<> DictationStop::stopUploadRecording() {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    try {
        // Read before the recorder is stopped, so the time the stop takes does not count as
        // speech. The division gives milliseconds: a count of 2500000 becomes 2500.
        const std::int64_t durationMs = s.dictation.stopRecordingStopwatch(context_.now()).count() / 1000;
        const std::optional<std::string> path = co_await context_.recorder.stop();
        stopIfGone(watch);
        recording_.stopRecordingTicker();
        context_.update([](VoiceTypingHomeState& st) { st.dictation.audioHandedOver(); });
        result_.setVoicePrompt("正在识别...", false);
        overlay_.showProcessing();
        // Without a file there is nothing to submit, so processing has to end here; otherwise
        // submitAudio ends it.
        if (!path) {
            context_.update([](VoiceTypingHomeState& st) { st.dictation.processingEnds(); });
            co_await overlay_.hide();
            co_return;
        }
        co_await submitAudio(*path, durationMs);
    } catch (const ControllerGone&) {
        co_return;
    } catch (...) {
        if (!watch) co_return;
        const std::exception_ptr error = std::current_exception();
        kControllerLog.info("recording stop failed: " + errorMessage(error));
        showError(voiceErrorMessage(error, "录音停止失败"));
    }
}

// Sends one recorded file and hands the response on. While the owner lives, processing ends on
// each way out: no profiles, success or a handled failure. The path comes by value so that the
// frame owns it across the awaits.
QCoro::Task<> DictationStop::submitAudio(std::string path, std::int64_t durationMs) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    if (s.profiles.empty()) {
        context_.update([](VoiceTypingHomeState& st) { st.dictation.processingEnds(); });
        co_return;
    }
    // Read once, so the prompt, the request and the labels describe the same workflow even if the
    // active one changes during the request.
    const std::optional<ToolWorkflow> workflow = activeVoiceToolWorkflow(s);
    context_.update([&](VoiceTypingHomeState& st) {
        st.voicePrompt = DictationRecording::promptFor(workflow, "正在识别...", "处理中...");
        st.voicePromptIsError = false;
    });
    context_.clearAppError();
    // The exception is kept here and dealt with after the try block, because C++ does not allow
    // co_await inside a catch handler and the login check below must be awaited.
    std::exception_ptr failure;
    try {
        kControllerLog.info("submitting audio to " + context_.serviceBaseUrl() + ": " + path);
        DictationRequest request = dictationRequestFor(workflow, s);
        const DictationResponse response = co_await context_.api().dictate(path, std::move(request));
        stopIfGone(watch);
        const ResultLabels labels = resultLabelsFor(workflow);
        co_await result_.applyResponse(response, durationMs, labels);
    } catch (const ControllerGone&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && watch) {
        kControllerLog.info("dictation failed: " + errorMessage(failure));
        // A true answer means the failure was taken as a login problem, so only the overlay
        // reports it. Otherwise the recording target is dropped and the error goes to both the
        // prompt and the overlay.
        const bool tookIt = co_await result_.handleAuthFailure(failure);
        if (watch && tookIt) {
            overlay_.showResult("登录已过期，请重新登录", true);
        } else if (watch) {
            clearRecordingTarget();
            showError(voiceErrorMessage(failure, "识别失败，请确认后台服务可用"));
        }
    }
    if (watch) context_.update([](VoiceTypingHomeState& st) { st.dictation.processingEnds(); });
}

// Gives the audio stream a limited time to close and then returns normally even if it did not.
// Without a close signal, or after the timeout, it ends the audio controller itself.
QCoro::Task<> DictationStop::waitForStreamingAudioClosed() {
    const DictationSession& d = context_.state.dictation;
    const auto closed = d.streamAudioClosed();
    if (!closed) {
        if (const auto& audio = d.streamAudioController()) audio->end();
        co_return;
    }
    const MountWatch watch = context_.watch();
    try {
        // The pointer is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures live in the lambda object and would vanish with that
        // temporary.
        co_await base::withTimeout(context_.scheduler, kAudioCloseWait, [](auto closed) -> QCoro::Task<> {
            co_await closed->wait();
        }(closed));
    } catch (const base::TimeoutError&) {
        // d refers into the context's state, so it must not be touched after the wait unless the
        // owner is still there.
        if (!watch) co_return;
        if (const auto& audio = d.streamAudioController()) audio->end();
    }
}

// The order matters: stop the recorder, wait for the audio to close, count the bytes, make sure
// there is a session, finish it, then wait for the response. A failure at one of these steps joins
// the success path again at the disposal of the stream resources.
QCoro::Task<> DictationStop::stopStreamingRecording() {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    const std::optional<ToolWorkflow> workflow = activeVoiceToolWorkflow(s);
    recording_.stopRecordingTicker();
    context_.update([&](VoiceTypingHomeState& st) {
        st.dictation.audioHandedOver();
        st.voicePrompt = DictationRecording::promptFor(workflow, "正在结束录音...", "处理中...");
        st.voicePromptIsError = false;
    });
    overlay_.showProcessing();
    std::exception_ptr failure;
    try {
        co_await context_.recorder.stop();
        stopIfGone(watch);
        co_await waitForStreamingAudioClosed();
        stopIfGone(watch);
        // Read after the wait for the close, because more audio may arrive until then.
        const std::int64_t bytes = s.dictation.streamedAudioBytes();
        // Length follows from the byte count, not from a clock: 48000 bytes * 1000 / 32000 gives
        // 1500 ms. Multiplying first keeps the part of a second that integer division would drop.
        const std::int64_t durationMs = bytes * 1000 / kPcmBytesPerSecond;
        if (bytes == 0) throw ApiException("没有收到麦克风音频，请检查当前麦克风后重试");
        std::shared_ptr<DictationStreamSession> session = s.dictation.streamSession();
        if (!session) {
            // A short dictation can end before its connection stands. The pending start then gets
            // a limited wait; a timeout is swallowed and the null session raises the error below.
            if (const auto start = s.dictation.streamStartFuture()) {
                try {
                    session = co_await base::withTimeout(
                        context_.scheduler, kConnectionWait,
                        [](auto start) -> QCoro::Task<std::shared_ptr<DictationStreamSession>> {
                            co_return co_await start->wait();
                        }(start));
                } catch (const base::TimeoutError&) {
                }
                stopIfGone(watch);
            }
        }
        if (!session) throw ApiException("语音连接尚未建立，请重试");
        s.dictation.adoptStreamSession(session);
        session->finish();
        recording_.maintainStreamStandby();
        result_.setVoicePrompt(DictationRecording::promptFor(workflow, "正在整理...", "处理中..."), false);
        // A timeout here is an ordinary failure and lands in the catch-all below. The local
        // session pointer keeps the session alive during the wait.
        const DictationResponse response = co_await base::withTimeout(context_.scheduler, kResponseWait, session->response());
        stopIfGone(watch);
        // The partial transcript is taken back before the response is applied, so the final text
        // does not come on top of it.
        preview_.finish(PreviewEnd::restoreBaseText);
        const ResultLabels labels = resultLabelsFor(workflow);
        co_await result_.applyResponse(response, durationMs, labels);
    } catch (const ControllerGone&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch) co_return;
    if (failure) {
        s.dictation.supersedeStream();
        kControllerLog.info("streaming dictation failed: " + errorMessage(failure));
        // The partial transcript stays in the in-app input.
        preview_.finish(PreviewEnd::keepShownText);
        const bool tookIt = co_await result_.handleAuthFailure(failure);
        if (!watch) co_return;
        if (tookIt) {
            overlay_.showResult("登录已过期，请重新登录", true);
        } else {
            clearRecordingTarget();
            showError(voiceErrorMessage(failure, "流式识别失败，请确认后台服务可用"));
        }
    }
    // Success and failure both pass here, and processing ends only after the resources are
    // released.
    co_await recording_.disposeStreamingResources(true);
    if (watch) context_.update([](VoiceTypingHomeState& st) { st.dictation.processingEnds(); });
}

// Cancels while recording, while a start is pending or while stream resources or a connection
// attempt exist. With none of these, or with a cancel already running, it does nothing.
QCoro::Task<> DictationStop::cancelRecordingFromGesture() {
    VoiceTypingHomeState& s = context_.state;
    const DictationSession& d = s.dictation;
    if (d.voiceCancelInProgress()) co_return;
    if (!d.recording() && !d.voiceStartPending() && !hasStreamingResources(true)) co_return;
    const MountWatch watch = context_.watch();
    // Worked out before cancelAsked changes the session. When it is false, only a pending start
    // can have passed the test above, and clearing the state is enough.
    const bool releasesResources = d.recording() || hasStreamingResources(true);
    s.dictation.cancelAsked();
    // Chosen in its own statement: GCC 12 mishandles the temporaries of a
    // conditional expression inside a co_await.
    QCoro::Task<> cancelling = releasesResources ? cancelRecording() : completeCancelledVoiceStart();
    co_await base::thenAlways(std::move(cancelling), [&] {
        if (watch) recording_.maintainStreamStandby();
    });
}

// The microphone switch calls this directly, without the guards and the standby upkeep that the
// gesture entry adds.
QCoro::Task<> DictationStop::cancelRecording() {
    context_.state.dictation.cancelBegins();
    if (hasStreamingResources(true))
        co_await cancelStreamingRecording();
    else
        co_await cancelUploadRecording();
}

QCoro::Task<> DictationStop::cancelUploadRecording() {
    const MountWatch watch = context_.watch();
    std::optional<std::string> path;
    try {
        // A failed stop is only logged. The path then stays empty, the state is still cleared and
        // no file is deleted.
        path = co_await context_.recorder.stop();
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("recording cancel stop failed: ") + error.what());
    }
    if (!watch) co_return;
    clearRecordingTarget();
    recording_.endRecordingState();
    result_.setVoicePrompt("已取消录音", false);
    co_await overlay_.hide();
    if (path && !path->empty()) {
        std::error_code failed;
        // The error_code overload reports a failure instead of throwing, and a file that is
        // already gone does not count as one. Only locals are used here, so no watch test is
        // needed after the overlay is hidden.
        std::filesystem::remove(*path, failed);
        if (failed) kControllerLog.info("delete canceled recording failed: " + failed.message());
    }
}

QCoro::Task<> DictationStop::cancelStreamingRecording() {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    s.dictation.supersedeStream();
    // Kept in a local, so the attempt can still be examined after the session's cancel has been
    // awaited.
    const auto inFlight = s.dictation.takeStreamStartFuture();
    try {
        if (const auto session = s.dictation.streamSession()) co_await session->cancel();
        stopIfGone(watch);
        // A connection that has arrived but is not stored yet is cancelled
        // now, before the audio closes: a closed audio stream would ask the
        // service to finish (and count) the dictation.
        if (inFlight && inFlight->isSettled()) {
            try {
                const auto arrived = co_await inFlight->wait();
                co_await arrived->cancel();
            } catch (const ControllerGone&) {
                throw;
            } catch (...) {
            }
            stopIfGone(watch);
        }
        co_await context_.recorder.stop();
    } catch (const ControllerGone&) {
        co_return;
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("streaming cancel stop failed: ") + error.what());
    }
    if (!watch) co_return;
    // A connection still in flight is cancelled and disposed by its start.
    clearRecordingTarget();
    preview_.finish(PreviewEnd::restoreBaseText);
    co_await recording_.disposeStreamingResources(false);
    if (!watch) co_return;
    recording_.endRecordingState();
    context_.update([](VoiceTypingHomeState& st) {
        st.voicePrompt = "已取消录音";
        st.voicePromptIsError = false;
    });
    co_await overlay_.hide();
}

// For a start that has neither a recording nor stream resources yet: it stops no recorder and
// disposes nothing, and only resets target, preview, recording state and prompt.
QCoro::Task<> DictationStop::completeCancelledVoiceStart() {
    context_.state.dictation.supersedeStream();
    clearRecordingTarget();
    preview_.finish(PreviewEnd::restoreBaseText);
    recording_.endRecordingState();
    context_.update([](VoiceTypingHomeState& st) {
        st.voicePrompt = "已取消录音";
        st.voicePromptIsError = false;
    });
    co_await overlay_.hide();
}

}  // namespace orvane::app::controller
