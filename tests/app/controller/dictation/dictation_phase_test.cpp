// The dictation's phases as a table: from a phase, one event through the
// host channel (a shortcut press, the panel's Escape or finish, a fault of
// the microphone or the service, the result), to the phases it passes, what
// the host is sent and what the view shows. The phases passed are read from
// the controller's log, so a phase that lasts only between two awaits is
// seen too. Then the phase value itself: one at a time, and a transition the
// dictation does not allow stops a debug build.
#include "app/controller/dictation/dictation_session.h"
#include "tests/app/controller/dictation_scenario.h"

#include <string_view>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::DictationPhase;
using controller::DictationSession;

// Marks the log lines that phasesSince() reads; the name of the phase entered is the last word of
// such a line. Rewording the controller's message breaks the `passes` checks of the table.
constexpr std::string_view kPhaseLine = "dictation phase: ";
// Used to turn a logged name back into its phase. A phase absent from this list would be dropped
// from the passed phases without an error, so a new enumerator has to be added here too.
constexpr DictationPhase kPhases[] = {DictationPhase::idle,       DictationPhase::starting,
                                      DictationPhase::recording,  DictationPhase::finishing,
                                      DictationPhase::processing, DictationPhase::cancelling,
                                      DictationPhase::cancellingStart};

// A press, a press and the panel's two buttons, as the host sends them.
void press(DictationRoadTest& t) { t.waitForReply(t.pressShortcut(), "the press's reply"); }
// These helpers wait for the host call's reply. Rows in which the dictation stays held after the
// finish call overlayAction() directly instead and wait for a visible effect.
void escape(DictationRoadTest& t) { t.waitForReply(t.overlayAction("cancelRecording"), "the cancel's reply"); }
void finishOnThePanel(DictationRoadTest& t) { t.waitForReply(t.overlayAction("finishRecording"), "the finish"); }

// Answers every held host call of the shortcut channel with `answer`.
void answerHeld(DictationRoadTest& t, const channels::Value& answer) {
    // The list is cleared after the answers because the waits in this file take a non-empty
    // pending() as the sign of a new held call, and so that a later answerHeld() does not answer
    // the same call twice.
    for (auto& responder : t.host->macosShortcuts.pending()) responder.success(answer);
    t.host->macosShortcuts.pending().clear();
}

// Once the prompt is pending the start has reached its gate and stands still, which makes
// "starting" a stable phase to test from.
void waitForThePermissionPrompt(DictationRoadTest& t) {
    t.waitFor([&] { return !t.host->macosShortcuts.pending().empty(); }, "the permission prompt");
}

// The start's end is awaited separately from the phase: after a cancel the phase can be idle while
// the start is still unwinding.
void waitForTheStartsEnd(DictationRoadTest& t) {
    t.waitFor([&] { return !t.state().dictation.voiceStartPending(); }, "the start's end");
}

// Belongs in a row's `arrange`, before the launch. The application takes the transport over some
// time later, so the upload rows also wait for dictationTransport before they press.
void useUploads(DictationRoadTest& t) {
    t.service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
}

// The start waits in its gates: the microphone permission prompt is held.
void holdThePermissionPrompt(DictationRoadTest& t) {
    // Both lines are needed: without the grant the start asks for permission, and the hold leaves
    // that question unanswered until answerHeld().
    t.host->microphoneGranted = false;
    t.host->macosShortcuts.hold("requestMicrophonePermission");
}

// The service never says "ready" within the test, so the start still
// connects while the microphone records, until the client's own limit.
void neverReady(DictationRoadTest& t) {
    // The standby is made to fail so that the dictation opens its own connection, the one that
    // plays the 60 s pause. That pause is longer than the 13 s of outwaitTheConnection().
    t.failTheStandbyOpening();
    t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(60s)}});
}

// The press's reply is not awaited, because the start it belongs to is still connecting. The
// microphone runs by then, so the phase is recording and voiceStartPending() is true at once.
void recordWhileConnecting(DictationRoadTest& t) {
    t.pressShortcut();
    t.waitFor([&] { return t.state().dictation.recording(); }, "the microphone");
    // A failed ASSERT in a helper returns from the helper alone; the test body goes on and reports
    // the row's wrong starting phase next.
    ASSERT_TRUE(t.state().dictation.voiceStartPending()) << "the start still connects";
}

// Past the connection's 10 s limit for "ready" and the finish's 12 s wait.
void outwaitTheConnection(DictationRoadTest& t) {
    // 13 s exceed both limits, the longer of which is 12 s. The start is then awaited so that a
    // row does not end with it half done.
    t.advance(13s, 500ms);
    waitForTheStartsEnd(t);
}

// One row of the table, filled by position. The test runs arrange, launch, reach, event and
// cleanUp in this order; arrange, reach and cleanUp may be null, but event is called unchecked.
// `passes` and `hostSent` are compared exactly, so an empty list claims that nothing happened
// after the event.
struct PhaseRow {
    const char* name;
    std::function<void(DictationRoadTest&)> arrange;  // before the launch
    std::function<void(DictationRoadTest&)> reach;    // from the launch to `from`
    // Asserted before the event, so a reach that lands elsewhere is reported as such and not as a
    // wrong transition.
    DictationPhase from;
    std::function<void(DictationRoadTest&)> event;
    std::vector<DictationPhase> passes;  // the phases entered after the event, in order
    // Equal to `from` in rows whose event must change nothing; `passes` is then empty as well.
    DictationPhase to;
    std::vector<std::string> hostSent;  // the panel's states and insertions, repeats folded
    // These two are read from the home view's keyboard state, not from the dictation, and so show
    // that the view was updated too.
    bool viewRecording;
    bool viewProcessing;
    std::string prompt;  // empty: not checked
    // For rows that end with a call still held or a connection still open: it lets the dictation
    // run out after the checks. A failed ASSERT in the test body skips it.
    std::function<void(DictationRoadTest&)> cleanUp = nullptr;
};

// Failures then name the row; the functions in it have no readable form.
void PrintTo(const PhaseRow& row, std::ostream* out) { *out << row.name; }

class DictationPhaseTest : public DictationRoadTest, public ::testing::WithParamInterface<PhaseRow> {
protected:
    // The phases entered after the first `mark` log lines.
    std::vector<DictationPhase> phasesSince(std::size_t mark) const {
        std::vector<DictationPhase> passed;
        // The log is read once, after the event has settled, and entries before `mark` belong to
        // the arranging and reaching.
        const auto lines = logs.lines();
        for (std::size_t i = mark; i < lines.size(); ++i) {
            const std::string& message = lines[i].message;
            if (!message.starts_with(kPhaseLine)) continue;
            // The text after the last space. The prefix itself contains spaces, so rfind() finds
            // one in each line that gets here.
            const std::string_view entered = std::string_view(message).substr(message.rfind(' ') + 1);
            // Maps the name back by comparing it with dictationPhaseName() of each known phase; a
            // name that matches none adds nothing.
            for (const DictationPhase phase : kPhases)
                if (controller::dictationPhaseName(phase) == entered) passed.push_back(phase);
        }
        return passed;
    }

    // What the host was sent after the first `mark` records: the panel's
    // states and the insertions, each run of repeats as one.
    std::vector<std::string> hostSentSince(std::size_t mark) const {
        std::vector<std::string> sent;
        const auto& records = host->records();
        for (std::size_t i = mark; i < records.size(); ++i) {
            // Stays empty for other host methods. Those are skipped entirely, so they do not split
            // a run of equal panel states.
            std::string item;
            if (records[i].method == "updateVoiceStatusOverlay")
                item = "overlay:" + records[i].arguments["state"].get<std::string>();
            else if (records[i].method == "insertTextToFocusedApp")
                item = "insert";
            // Compares with the last kept item only. Three "overlay:processing" in a row become
            // one, but a state that returns after something else is listed again.
            if (!item.empty() && (sent.empty() || sent.back() != item)) sent.push_back(item);
        }
        return sent;
    }
};

// Phases are compared as text so that a failure prints "starting" and "recording" instead of
// enumerator values.
std::vector<std::string> names(const std::vector<DictationPhase>& phases) {
    std::vector<std::string> named;
    for (const DictationPhase phase : phases) named.emplace_back(controller::dictationPhaseName(phase));
    return named;
}

TEST_P(DictationPhaseTest, TheEventMovesThePhaseAndTellsTheHostAndTheView) {
    const PhaseRow& row = GetParam();
    // The order is fixed: the signed-in data first, then the row's scripts and holds, then the
    // launch, since the standby connection may already use what `arrange` set up.
    prepareSignedIn();
    if (row.arrange) row.arrange(*this);
    launch();
    if (row.reach) row.reach(*this);
    settle();  // the host receives what the reach sent on a later turn
    ASSERT_EQ(controller::dictationPhaseName(state().dictation.phase()), controller::dictationPhaseName(row.from))
        << "the row's starting phase";
    // Both marks are taken after the settle, so whatever the reach caused lies before them and the
    // lists below hold the event's effects alone.
    const std::size_t logMark = logs.lines().size();
    const std::size_t hostMark = host->records().size();

    row.event(*this);
    // When `to` equals `from` this returns at once. Such a row depends on its event waiting for
    // its own effect and on the settle below to bring out an unwanted change.
    waitFor([&] { return state().dictation.phase() == row.to; }, "the phase after the event");
    settle();

    // The final phase alone would not show a detour; this list also catches a phase entered and
    // left between two looks at the state.
    EXPECT_EQ(names(phasesSince(logMark)), names(row.passes));
    EXPECT_EQ(controller::dictationPhaseName(state().dictation.phase()), controller::dictationPhaseName(row.to));
    EXPECT_EQ(hostSentSince(hostMark), row.hostSent);
    // An ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(views.home().has_value());
    EXPECT_EQ(views.home()->state.keyboard.isRecording, row.viewRecording);
    EXPECT_EQ(views.home()->state.keyboard.isProcessing, row.viewProcessing);
    if (!row.prompt.empty()) {
        EXPECT_EQ(state().voicePrompt, row.prompt);
    }
    if (row.cleanUp) row.cleanUp(*this);
}

// A dictation under way from the shortcut, its microphone heard for 1.3 s.
void recordFromTheShortcut(DictationRoadTest& t) {
    // press() waits for the reply, so with a working service the start is over when this returns.
    press(t);
    // The prompt is printed because it holds the error text when a start fails.
    ASSERT_TRUE(t.state().dictation.recording()) << t.state().voicePrompt;
    t.advance(1300ms, 100ms);
}

// The result waits on the host's insertion, so the dictation stays in processing.
void processWithTheInsertionHeld(DictationRoadTest& t) {
    // The hold has to be in place before the finish, or the insertion would go through and the
    // dictation would reach idle.
    t.host->macosShortcuts.hold("insertTextToFocusedApp");
    recordFromTheShortcut(t);
    // The reply is not awaited; the pending insertion is the sign that the result has arrived and
    // the dictation is standing in processing.
    t.overlayAction("finishRecording");
    t.waitFor([&] { return !t.host->macosShortcuts.pending().empty(); }, "the held insertion");
}

// The held insertion is answered with a map saying inserted = true, which lets the dictation end
// with "done".
void insertHeldText(DictationRoadTest& t) {
    channels::ValueMap inserted;
    inserted.set("inserted", true);
    answerHeld(t, channels::Value(std::move(inserted)));
}

// The panel shows "recording" once more between "processing" and the insertion on the streaming
// path. The upload row expects the same list without it and therefore spells its own out.
const std::vector<std::string> kResultShown{"overlay:processing", "overlay:recording", "insert", "overlay:done"};

// Rows are grouped by the phase they start from. Note in the first one that the host gets
// "starting" while the phase is already recording: the clock is not advanced, so the panel's first
// 600 ms are not over. The lambda at the end makes each row's name part of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, DictationPhaseTest,
    ::testing::Values(
        // ---- idle ----
        PhaseRow{"idle_press_records", nullptr, nullptr, DictationPhase::idle, press,
                 {DictationPhase::starting, DictationPhase::recording}, DictationPhase::recording,
                 {"overlay:starting"}, true, false},
        PhaseRow{"idle_escape_does_nothing", nullptr, nullptr, DictationPhase::idle, escape, {}, DictationPhase::idle,
                 {}, false, false},
        PhaseRow{"idle_finish_does_nothing", nullptr, nullptr, DictationPhase::idle, finishOnThePanel, {},
                 DictationPhase::idle, {}, false, false},

        // ---- starting: the gates wait on the permission prompt ----
        PhaseRow{"starting_second_press_of_the_same_shortcut_is_dropped", holdThePermissionPrompt,
                 [](DictationRoadTest& t) {
                     // Pressed without awaiting the reply, since the start cannot go on while the
                     // prompt is held. The event's second press comes from the same shortcut and
                     // is dropped; the clean-up then denies the permission.
                     t.pressShortcut();
                     waitForThePermissionPrompt(t);
                 },
                 DictationPhase::starting, press, {}, DictationPhase::starting, {}, false, false, "",
                 [](DictationRoadTest& t) { answerHeld(t, channels::Value(false)); }},
        PhaseRow{"starting_escape_cancels_the_start", holdThePermissionPrompt,
                 [](DictationRoadTest& t) {
                     t.pressShortcut();
                     waitForThePermissionPrompt(t);
                 },
                 DictationPhase::starting,
                 [](DictationRoadTest& t) {
                     // The cancel comes first, while the gate is closed, and gives
                     // cancellingStart. The permission is then granted, not denied, so it is the
                     // cancel and not a refusal that ends the start.
                     escape(t);
                     // The start sees the cancel at its next gate and ends.
                     answerHeld(t, channels::Value(true));
                     waitForTheStartsEnd(t);
                 },
                 {DictationPhase::cancellingStart, DictationPhase::idle}, DictationPhase::idle, {"overlay:hidden"},
                 false, false, "已取消录音"},
        PhaseRow{"starting_from_the_keyboard_a_press_cancels_it", holdThePermissionPrompt,
                 [](DictationRoadTest& t) {
                     // Started from the keyboard, so the shortcut's press is not a repeat of the
                     // one that started it. That is the difference from the dropped second press
                     // above: here the press cancels.
                     t.views.home()->keyboardActions.startRecording();
                     waitForThePermissionPrompt(t);
                 },
                 DictationPhase::starting,
                 [](DictationRoadTest& t) {
                     press(t);
                     answerHeld(t, channels::Value(true));
                     waitForTheStartsEnd(t);
                 },
                 {DictationPhase::cancellingStart, DictationPhase::idle}, DictationPhase::idle, {"overlay:hidden"},
                 false, false, "已取消录音"},
        PhaseRow{"starting_microphone_error_ends_the_start",
                 [](DictationRoadTest& t) {
                     holdThePermissionPrompt(t);
                     // The start connects on its own, so the microphone fails first.
                     t.failTheStandbyOpening();
                     // This text must come out unchanged as the voice prompt, which the row checks
                     // at its end.
                     t.recorder->script.startError = "录音设备被占用";
                 },
                 [](DictationRoadTest& t) {
                     t.pressShortcut();
                     waitForThePermissionPrompt(t);
                 },
                 DictationPhase::starting,
                 [](DictationRoadTest& t) {
                     // Granting the permission lets the start run into the microphone's error. The
                     // recording phase is never entered: `passes` goes from starting directly to
                     // idle, and the host gets "error" as its one panel state.
                     answerHeld(t, channels::Value(true));
                     waitForTheStartsEnd(t);
                 },
                 {DictationPhase::idle}, DictationPhase::idle, {"overlay:error"}, false, false, "录音设备被占用"},
        PhaseRow{"starting_service_rejection_stops_the_microphone",
                 [](DictationRoadTest& t) {
                     holdThePermissionPrompt(t);
                     t.service.refuseNextStreamUpgrade(401);  // the standby's
                     t.service.refuseNextStreamUpgrade(401);  // the dictation's
                 },
                 [](DictationRoadTest& t) {
                     t.pressShortcut();
                     waitForThePermissionPrompt(t);
                 },
                 DictationPhase::starting,
                 [](DictationRoadTest& t) {
                     // The microphone starts before the refusal is known, so the phase goes to
                     // recording, falls back to starting when the microphone is stopped, and then
                     // to idle. The prompt is left empty and so not checked.
                     answerHeld(t, channels::Value(true));
                     waitForTheStartsEnd(t);
                 },
                 {DictationPhase::recording, DictationPhase::starting, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:starting", "overlay:error"}, false, false},

        // ---- recording while the service still connects ----
        PhaseRow{"connecting_second_press_is_dropped", neverReady, recordWhileConnecting, DictationPhase::recording,
                 press, {}, DictationPhase::recording, {}, true, false, "", outwaitTheConnection},
        PhaseRow{"connecting_escape_cancels_and_the_start_ends_with_its_connection", neverReady,
                 recordWhileConnecting, DictationPhase::recording,
                 [](DictationRoadTest& t) {
                     // The cancel takes effect in the phase and the panel, but the start itself is
                     // still waiting on its connection; outwaiting it shows that its late end adds
                     // no further phase or panel state.
                     escape(t);
                     outwaitTheConnection(t);
                 },
                 {DictationPhase::cancelling, DictationPhase::idle}, DictationPhase::idle, {"overlay:hidden"}, false,
                 false, "已取消录音"},
        PhaseRow{"connecting_finish_waits_in_processing_for_the_connection", neverReady,
                 [](DictationRoadTest& t) {
                     // Adds 1.3 s of audio before the finish. With no "ready" from the service the
                     // finish cannot complete, so its reply is not awaited and the row is checked
                     // in processing; the clean-up then runs past the time limits.
                     recordWhileConnecting(t);
                     t.advance(1300ms, 100ms);
                 },
                 DictationPhase::recording, [](DictationRoadTest& t) { t.overlayAction("finishRecording"); },
                 {DictationPhase::finishing, DictationPhase::processing}, DictationPhase::processing,
                 {"overlay:processing"}, false, true, "语音整理处理中...", outwaitTheConnection},

        // ---- recording ----
        PhaseRow{"recording_second_press_finishes_with_the_result", nullptr, recordFromTheShortcut,
                 DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 kResultShown, false, false, "语音整理已完成"},
        PhaseRow{"recording_escape_cancels", nullptr, recordFromTheShortcut, DictationPhase::recording, escape,
                 {DictationPhase::cancelling, DictationPhase::idle}, DictationPhase::idle, {"overlay:hidden"}, false,
                 false, "已取消录音"},
        PhaseRow{"recording_microphone_error_waits_for_the_finish",
                 [](DictationRoadTest& t) {
                     t.failTheStandbyOpening();
                     // The microphone starts normally and fails after three chunks, so the press
                     // in `reach` still gets a running recording.
                     t.recorder->script.errorAfterChunks = 3;
                     t.recorder->script.streamErrorMessage = "录音设备已断开";
                 },
                 press, DictationPhase::recording,
                 [](DictationRoadTest& t) {
                     // The event here is the failure itself, which needs time to pass and no user
                     // action. The ASSERT makes sure a stream was started at all, so the unchanged
                     // phase is not that of a microphone that never ran.
                     t.advance(500ms, 100ms);
                     ASSERT_GE(t.recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 1);
                 },
                 {}, DictationPhase::recording, {"overlay:recording"}, true, false},
        PhaseRow{"recording_after_a_microphone_error_the_press_shows_it",
                 [](DictationRoadTest& t) {
                     // Same failing microphone as in the row above, but `reach` already spends 1.3
                     // s recording. The error thus lies before the marks, and what is measured is
                     // the press that brings it to the user.
                     t.failTheStandbyOpening();
                     t.recorder->script.errorAfterChunks = 3;
                     t.recorder->script.streamErrorMessage = "录音设备已断开";
                 },
                 recordFromTheShortcut, DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:processing", "overlay:error"}, false, false, "录音设备已断开"},
        PhaseRow{"recording_stream_closed_waits_for_the_finish",
                 [](DictationRoadTest& t) {
                     t.failTheStandbyOpening();
                     t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::send({{"type", "ready"}}),
                                                                      tools::StreamStep::pause(100ms),
                                                                      tools::StreamStep::close()}});
                 },
                 press, DictationPhase::recording,
                 [](DictationRoadTest& t) {
                     // The phase does not change when the stream closes, so there is no transition
                     // to wait for; the session's own isOpen() is watched instead. The recording
                     // goes on and the host is told nothing.
                     t.waitFor([&] { return !t.state().dictation.streamSession()->isOpen(); }, "the closed stream");
                 },
                 {}, DictationPhase::recording, {}, true, false},
        PhaseRow{"recording_after_the_stream_closed_the_press_shows_it",
                 [](DictationRoadTest& t) {
                     t.failTheStandbyOpening();
                     t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::send({{"type", "ready"}}),
                                                                      tools::StreamStep::pause(100ms),
                                                                      tools::StreamStep::close()}});
                 },
                 [](DictationRoadTest& t) {
                     recordFromTheShortcut(t);
                     // Makes sure the stream is closed before the press, so the row tests a finish
                     // on a dead connection and not a close that races with it.
                     t.waitFor([&] { return !t.state().dictation.streamSession()->isOpen(); }, "the closed stream");
                 },
                 DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:processing", "overlay:error"}, false, false, "流式识别连接已关闭"},
        PhaseRow{"recording_press_the_service_rejects_the_finish",
                 [](DictationRoadTest& t) {
                     // Only the answer to the finish is scripted, so the recording itself runs
                     // undisturbed and the rejection arrives in processing. Its message, not its
                     // code, is what the prompt must show.
                     t.failTheStandbyOpening();
                     t.service.scriptStream({.afterFinish = std::vector{tools::StreamStep::send(
                                                 {{"type", "error"},
                                                  {"code", "login_required"},
                                                  {"message", "登录已过期，请重新登录"}})}});
                 },
                 recordFromTheShortcut, DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:processing", "overlay:error"}, false, false, "登录已过期，请重新登录"},

        // ---- processing: the result waits on the host's insertion ----
        PhaseRow{"processing_result_lands", nullptr, processWithTheInsertionHeld, DictationPhase::processing,
                 insertHeldText, {DictationPhase::idle}, DictationPhase::idle, {"overlay:done"}, false, false,
                 "语音整理已完成"},
        PhaseRow{"processing_press_says_the_last_one_is_processed", nullptr, processWithTheInsertionHeld,
                 DictationPhase::processing,
                 [](DictationRoadTest& t) {
                     press(t);
                     // The toast is the press's one visible effect: phase, panel and view stay as
                     // they were.
                     EXPECT_TRUE(t.lastToastIs("正在处理上一段语音"));
                 },
                 {}, DictationPhase::processing, {}, false, true, "", insertHeldText},
        PhaseRow{"processing_escape_is_refused", nullptr, processWithTheInsertionHeld, DictationPhase::processing,
                 escape, {}, DictationPhase::processing, {}, false, true, "", insertHeldText},

        // ---- the upload transport ----
        PhaseRow{"upload_recording_press_sends_the_file", useUploads,
                 [](DictationRoadTest& t) {
                     // Pressing before the transport has switched would start a dictation over the
                     // stream, and the row would test the wrong path.
                     t.waitFor([&] { return t.state().dictationTransport == DictationTransport::upload; },
                               "the upload transport");
                     recordFromTheShortcut(t);
                 },
                 DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:processing", "insert", "overlay:done"}, false, false, "语音整理已完成"},
        PhaseRow{"upload_recording_press_upload_failure",
                 [](DictationRoadTest& t) {
                     useUploads(t);
                     // The status shows up again in the expected prompt, "后端请求失败 (503)". Recording
                     // is unaffected, since the file is sent after the finish.
                     t.service.scriptReply(QStringLiteral("/v1/account/dictate"), {.status = 503});
                 },
                 [](DictationRoadTest& t) {
                     t.waitFor([&] { return t.state().dictationTransport == DictationTransport::upload; },
                               "the upload transport");
                     recordFromTheShortcut(t);
                 },
                 DictationPhase::recording, press,
                 {DictationPhase::finishing, DictationPhase::processing, DictationPhase::idle}, DictationPhase::idle,
                 {"overlay:processing", "overlay:error"}, false, false, "后端请求失败 (503)"},
        PhaseRow{"upload_recording_escape_cancels", useUploads,
                 [](DictationRoadTest& t) {
                     // The cancel ends like the streaming one, through cancelling to idle with a
                     // hidden panel; the upload is never reached.
                     t.waitFor([&] { return t.state().dictationTransport == DictationTransport::upload; },
                               "the upload transport");
                     recordFromTheShortcut(t);
                 },
                 DictationPhase::recording, escape, {DictationPhase::cancelling, DictationPhase::idle},
                 DictationPhase::idle, {"overlay:hidden"}, false, false, "已取消录音"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The phase value ----

// Every phase, reached through the transitions, with what the old flags
// read from it: recording and processing come from one value, so no phase
// has both.
TEST(DictationSessionPhase, EachPhaseReadsAsAtMostOneOfRecordingAndProcessing) {
    // Any fixed time will do; the transitions need one, but no check here depends on it.
    const base::Instant now = base::Instant::fromMillisecondsSinceEpoch(1'000);
    // Returns a fresh session by value, so each case below builds its own and none sees another's
    // transitions.
    const auto starting = [&] {
        DictationSession session;
        session.startBegins(now);
        return session;
    };
    // Uses the upload's microphone transition because it needs no stream. The start is still
    // pending here; cases that want it over call startEnds() themselves.
    const auto recording = [&] {
        DictationSession session = starting();
        session.uploadMicrophoneStarted("麦克风", now);
        return session;
    };
    // The four flags do not follow the phase one to one. recording() stays true through finishing
    // and cancelling, and endingUnderWay covers a finish as well as a cancel. startPending is
    // tracked beside the phase: the last case releases the microphone after a cancelled start and
    // is idle with the start still pending, while a plain idle session has none.
    struct Case {
        const char* name;
        std::function<DictationSession()> make;
        DictationPhase phase;
        bool recording;
        bool processing;
        bool endingUnderWay;
        bool startPending;
    } cases[] = {
        {"idle", [] { return DictationSession(); }, DictationPhase::idle, false, false, false, false},
        {"starting", starting, DictationPhase::starting, false, false, false, true},
        {"recording", [&] { DictationSession s = recording(); s.startEnds(); return s; },
         DictationPhase::recording, true, false, false, false},
        {"finishing", [&] { DictationSession s = recording(); s.startEnds(); s.finishAsked(); return s; },
         DictationPhase::finishing, true, false, true, false},
        {"processing",
         [&] { DictationSession s = recording(); s.startEnds(); s.finishAsked(); s.audioHandedOver(); return s; },
         DictationPhase::processing, false, true, true, false},
        {"cancelling", [&] { DictationSession s = recording(); s.startEnds(); s.cancelAsked(); return s; },
         DictationPhase::cancelling, true, false, true, false},
        {"cancellingStart", [&] { DictationSession s = starting(); s.cancelAsked(); return s; },
         DictationPhase::cancellingStart, false, false, true, true},
        {"idle_after_a_cancelled_start_still_unwinding",
         [&] { DictationSession s = starting(); s.cancelAsked(); s.microphoneReleased(); return s; },
         DictationPhase::idle, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Const, so the five readers have to be callable without changing the session.
        const DictationSession session = c.make();
        EXPECT_EQ(session.phase(), c.phase) << c.name;
        EXPECT_EQ(session.recording(), c.recording) << c.name;
        EXPECT_EQ(session.processing(), c.processing) << c.name;
        EXPECT_EQ(session.voiceCancelInProgress(), c.endingUnderWay) << c.name;
        EXPECT_EQ(session.voiceStartPending(), c.startPending) << c.name;
        // States the rule directly, so a row edited to expect both flags would still fail.
        EXPECT_FALSE(session.recording() && session.processing()) << c.name;
    }
}

// The pair the old record let anyone build, "recording" and "processing" set
// together, cannot be written any more: the record holds the dictation, and
// the dictation one phase value behind read-only functions.
template <typename T>
concept SetsRecordingAndProcessing = requires(T& t) {
    // A requires-expression only asks whether these assignments compile; nothing is run. If the
    // member is missing, or is a function as in DictationSession, the assignment is ill-formed and
    // the concept is false.
    t.recording = true;
    t.processing = true;
};
// The same question one level down, for code that would write through the home state's `dictation`
// member.
template <typename T>
concept SetsTheDictationsRecordingAndProcessing = requires(T& t) {
    t.dictation.recording = true;
    t.dictation.processing = true;
};
// The positive example for the concept. Without it, a misspelled member name would make the
// concept false for any type, and the negated assertions below would pass without checking
// anything.
struct TheOldShape {
    bool recording = false;
    bool processing = false;
};
static_assert(SetsRecordingAndProcessing<TheOldShape>, "the check sees the old shape");
// A violation here stops the build instead of failing a test: these lines break as soon as both
// flags become assignable again, on the home state, through its dictation or on the session
// itself.
static_assert(!SetsRecordingAndProcessing<controller::VoiceTypingHomeState>);
static_assert(!SetsTheDictationsRecordingAndProcessing<controller::VoiceTypingHomeState>);
static_assert(!SetsRecordingAndProcessing<DictationSession>);

// A transition from a phase that does not allow it stops a debug build.
TEST(DictationSessionPhaseDeathTest, ATransitionOutOfOrderStopsADebugBuild) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test. Under NDEBUG the macros below would simply run their
    // statements and expect no death.
    GTEST_SKIP() << "the checks are compiled out of this build";
#endif
    // In this style the child process runs the test binary again from its beginning instead of
    // continuing after a fork, which matters when other threads exist. It has to be set before the
    // first death check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A new session is idle, so there is nothing to finish. The text is matched as a regular
    // expression against what the dying process writes to stderr, so it must follow the wording of
    // the check.
    EXPECT_DEBUG_DEATH(
        {
            DictationSession session;
            session.finishAsked();
        },
        "a finish without a recording");
    // The first start is allowed and brings the session to starting; the second one is what has to
    // stop the process.
    EXPECT_DEBUG_DEATH(
        {
            DictationSession session;
            session.startBegins(base::Instant::fromMillisecondsSinceEpoch(0));
            session.startBegins(base::Instant::fromMillisecondsSinceEpoch(0));
        },
        "a start while another dictation runs");
    // Compare the "processing" case above, where finishAsked() comes before audioHandedOver().
    // Leaving it out asks for recording to processing without passing finishing.
    EXPECT_DEBUG_DEATH(
        {
            DictationSession session;
            session.startBegins(base::Instant::fromMillisecondsSinceEpoch(0));
            session.uploadMicrophoneStarted("麦克风", base::Instant::fromMillisecondsSinceEpoch(0));
            session.audioHandedOver();
        },
        "audio handed over without a finish");
}

}  // namespace
}  // namespace orvane::app::testing
