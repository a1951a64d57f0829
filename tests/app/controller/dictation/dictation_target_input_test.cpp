// A dictation for the in-app input, driven as a user drives it: the input
// focused through the view's models, a start from the keyboard's record key
// or the shortcut, the service streaming interim text into the input, and the
// result inserted at the selection taken at the start.
#include "app/controller/dictation/streaming_preview.h"
#include "tests/app/controller/dictation_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBefore = "前文";
const std::string kAfter = "后文";
const std::string kInterim = "今天下午😀";  // a surrogate pair in the preview

int utf16Length(const std::string& text) { return int(QString::fromStdString(text).size()); }

class InAppInputDictationTest : public DictationRoadTest {
public:
    ui::TextEditingModel& input() const { return *views.home()->state.inputController; }
    ui::FocusHandle& focus() const { return *views.home()->state.inputFocusNode; }

    // "前文|后文" with the caret between, focused as the view focuses it.
    void focusInputBetweenTheHalves() {
        ASSERT_TRUE(views.home().has_value());
        focus().setHasFocus(true);
        input().setValue(QString::fromStdString(kBefore + kAfter), ui::TextSelection::collapsed(utf16Length(kBefore)));
        settle();
    }

    // The dictation's own stream: ready, then one interim transcript while
    // recording, then `afterInterim`.
    void scriptInterimStream(std::vector<tools::StreamStep> afterInterim = {}) {
        failTheStandbyOpening();
        std::vector<tools::StreamStep> steps{tools::StreamStep::send({{"type", "ready"}}),
                                             tools::StreamStep::pause(150ms),
                                             tools::StreamStep::send({{"type", "partial"}, {"text", kInterim}})};
        steps.insert(steps.end(), afterInterim.begin(), afterInterim.end());
        service.scriptStream({.afterStart = steps});
    }

    std::string inputText() const { return input().text().toStdString(); }
};

enum class Gesture { keyboardKey, shortcutFromAnotherApp };

struct TargetCase {
    const char* name;
    Gesture gesture;
    bool userMovesAway;  // caret to the front and focus lost while recording
    DictationTransport transport = DictationTransport::streaming;
};

class InAppTargetTest : public InAppInputDictationTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(InAppTargetTest, TheResultLandsAtTheSelectionTakenAtTheStartAfterALivePreview) {
    const TargetCase& c = GetParam();
    const bool streaming = c.transport == DictationTransport::streaming;
    scriptInterimStream();
    if (!streaming)
        service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    startSignedIn();
    waitFor([&] { return state().dictationTransport == c.transport; }, "the transport");
    focusInputBetweenTheHalves();

    std::shared_ptr<HostReply> start;
    if (c.gesture == Gesture::keyboardKey)
        views.home()->keyboardActions.startRecording();
    else
        start = pressShortcut(true);
    waitFor([&] { return state().dictation.recording() && (!streaming || state().dictation.streamSession()); },
            "the start");
    if (start) waitForReply(start, "the start's reply");
    EXPECT_FALSE(state().dictation.externalTargetMode()) << "the focused in-app input wins";

    advance(300ms, 100ms);
    if (streaming) {
        waitFor([&] { return inputText() == kBefore + kInterim + kAfter; }, "the live preview");
        EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(utf16Length(kBefore + kInterim)))
            << "the caret follows the preview";
    }
    if (c.userMovesAway) {
        input().setSelection(ui::TextSelection::collapsed(0));
        focus().setHasFocus(false);
    }
    advance(1000ms, 100ms);

    if (c.gesture == Gesture::keyboardKey)
        views.home()->keyboardActions.finishRecording();
    else
        waitForReply(pressShortcut(true), "the finish's reply");
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "done"; }, "the result");

    EXPECT_EQ(inputText(), kBefore + kTranscript + kAfter);
    EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(utf16Length(kBefore + kTranscript)));
    EXPECT_TRUE(focus().wantsFocus()) << "the input asks for the focus back";
    EXPECT_TRUE(host->insertedTexts.empty()) << "the host is asked only in external mode";
    EXPECT_EQ(lastOverlay()["state"], "done");
    EXPECT_EQ(lastOverlay()["subtitle"], "已输入");
    EXPECT_EQ(state().voicePrompt, "已输入");
    EXPECT_EQ(state().voiceResultText, kTranscript);
    EXPECT_FALSE(state().dictation.recordingForTargetInput());
    EXPECT_FALSE(state().dictation.recordingTargetSelection());
    EXPECT_FALSE(state().dictation.streamingPreviewActive());
    EXPECT_EQ(state().outputTextController.text().toStdString(), kTranscript);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, InAppTargetTest,
    ::testing::Values(TargetCase{"keyboard_key", Gesture::keyboardKey, false},
                      TargetCase{"keyboard_key_then_caret_and_focus_moved", Gesture::keyboardKey, true},
                      TargetCase{"shortcut_while_another_app_was_frontmost", Gesture::shortcutFromAnotherApp, false},
                      TargetCase{"upload_then_caret_and_focus_moved", Gesture::keyboardKey, true,
                                 DictationTransport::upload}),
    [](const auto& info) { return std::string(info.param.name); });

// How a preview ends when no result comes: a cancel gives the input its text
// back; a stream the service closes keeps the partial transcript.
enum class Ending { escape, serviceClosesTheStream };

struct EndingCase {
    const char* name;
    Ending ending;
    std::string inputAfter;
    std::string prompt;
};

class PreviewEndingTest : public InAppInputDictationTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PreviewEndingTest, TheInputKeepsOnlyWhatTheUserShouldKeep) {
    const EndingCase& c = GetParam();
    if (c.ending == Ending::serviceClosesTheStream)
        scriptInterimStream({tools::StreamStep::pause(100ms), tools::StreamStep::close()});
    else
        scriptInterimStream();
    startSignedIn();
    focusInputBetweenTheHalves();
    views.home()->keyboardActions.startRecording();
    waitFor([&] { return state().dictation.recording() && state().dictation.streamSession(); }, "the start");
    advance(300ms, 100ms);
    waitFor([&] { return inputText() == kBefore + kInterim + kAfter; }, "the live preview");
    settle(300ms);
    advance(500ms, 100ms);
    if (c.ending == Ending::escape) {
        waitForReply(overlayAction("cancelRecording"), "the cancel");
    } else {
        views.home()->keyboardActions.finishRecording();
    }
    waitFor(
        [&] {
            return !state().dictation.recording() && !state().dictation.processing() && state().voicePrompt == c.prompt;
        },
        "the ending");
    EXPECT_EQ(inputText(), c.inputAfter);
    EXPECT_FALSE(state().dictation.streamingPreviewActive());
    EXPECT_FALSE(state().dictation.recordingForTargetInput());
    EXPECT_TRUE(state().history.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, PreviewEndingTest,
                         ::testing::Values(EndingCase{"escape", Ending::escape, kBefore + kAfter, "已取消录音"},
                                           EndingCase{"service_closes_the_stream", Ending::serviceClosesTheStream,
                                                      kBefore + kInterim + kAfter, "流式识别连接已关闭"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Positions the user deleted from a preview count in code points, so an
// emoji goes or stays whole.
TEST(StreamingPreviewRender, DeletedCodePointsStayDeletedInLaterTranscripts) {
    struct Case {
        std::string transcript;
        std::set<int> deleted;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"今天😀下午", {}, "今天😀下午"},
        {"今天😀下午", {2}, "今天下午"},
        {"今天😀下午", {3}, "今天😀午"},
        {"😀😀", {0}, "😀"},
        {"今天", {5}, "今天"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller::StreamingPreview::render(c.transcript, c.deleted).toStdString(), c.shown)
            << c.transcript;
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

// The service stops listening after the start-up: the start fails with the
// session's own message, the microphone stops and the input gets back the
// text it had before the preview.
TEST_F(InAppInputDictationTest, NothingListeningFailsTheStartAndKeepsTheInputsText) {
    failTheStandbyOpening();  // no standby connection stays open to take
    startSignedIn();
    focusInputBetweenTheHalves();
    service.stopListening();
    views.home()->keyboardActions.startRecording();
    waitFor([&] { return !state().dictation.voiceStartPending() && lastOverlay()["state"] == "error"; },
            "the failed start");
    settle();
    const std::string message = "识别服务连接失败，请确认本机或内网后端已启动";
    EXPECT_EQ(lastOverlay()["subtitle"], message);
    EXPECT_EQ(state().voicePrompt, message);
    EXPECT_TRUE(state().voicePromptIsError);
    EXPECT_EQ(inputText(), kBefore + kAfter);
    EXPECT_FALSE(state().dictation.streamingPreviewActive());
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().dictation.streamSession());
}

}  // namespace
}  // namespace orvane::app::testing
