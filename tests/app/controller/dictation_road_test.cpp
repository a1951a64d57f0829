// The dictation road driven as a user drives it: "shortcutPressed" from the
// fake host, the file-backed microphone, the reference service streaming a
// result, and the text reaching the host's insertion; with cancel, the start
// gates and the failures.
#include "tests/app/controller/controller_scenario.h"

#include "app/controller/voice_error_message.h"
#include "app/services/api_exception.h"
#include "platform/audio/pcm_audio.h"
#include "platform/channels/channel_names.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QFile>

#include <sys/stat.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::ViewKind;
using ::testing::HasSubstr;
using ::testing::Not;

// No test below scripts this text, so it must equal the result the reference service sends by
// default.
constexpr const char* kTranscript = "今天下午三点开会，请准时参加。";

// Shared by the test and the coroutine that makes the call. `response` is written before `done` is
// set, so a test that has seen `done` may read the response.
struct HostReply {
    bool done = false;
    channels::MethodResponse response;
};

// Plays the user and the host around a real controller. A test first stores its conditions and
// scripts the service, then launches, then presses the shortcut or uses the overlay. Calls from
// the host return at once with a pending reply, so a test can act again while an earlier press is
// still unanswered.
class DictationRoadTest : public ControllerScenario {
public:
    void SetUp() override {
        ControllerScenario::SetUp();
        // At 16 kHz with two bytes a sample, 1200 ms make 38400 bytes. Tests compare what the
        // service received with these samples.
        fixture = audio::PcmSource::sine(440, 0.3, 1200ms);
        recorder->script.source = fixture;
        // Recordings go under this test's own temporary folder.
        static int count = 0;
        // The counter outlives each fixture object, so tests run in one process get tmp-1, tmp-2
        // and so on.
        temporary = orvane::testing::testHome() / ("tmp-" + std::to_string(++count));
        std::filesystem::create_directories(temporary);
        previousTmpdir = qgetenv("TMPDIR");
        // The environment belongs to the whole process, which is why the earlier value is read
        // first and put back in TearDown().
        qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));
    }

    void TearDown() override {
        // The base goes first, so whatever it shuts down still sees this test's TMPDIR.
        ControllerScenario::TearDown();
        qputenv("TMPDIR", previousTmpdir);
    }

    // Consent, a finished guide, both permissions and a stored session.
    void prepareSignedIn() {
        // Kept apart from launch() so that a test can alter one condition in between, as the
        // refused microphone case does with `microphoneGranted`. After the launch the controller
        // would already have acted on the stored state.
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        host->microphoneGranted = true;
        storeDemoSession();
    }

    void launch() {
        startController();
        // Being loaded is not enough: the services that start after consent open the standby
        // connection and read the configuration. The short settle after it lets their first work
        // get under way.
        waitFor([&] { return state().loaded && state().postPrivacyServicesStarted; }, "the load");
        settle(200ms);
    }

    void startSignedIn() {
        prepareSignedIn();
        launch();
    }

    // The standby's opening fails (the service closes before "ready") and
    // backs off while virtual time stands still, so the dictation connects
    // on its own and meets the next scripted stream.
    void failTheStandbyOpening() { service.scriptStream({.afterStart = std::vector{tools::StreamStep::close()}}); }

    std::shared_ptr<HostReply> callLibrary(const std::string& method, channels::Value arguments) {
        auto reply = std::make_shared<HostReply>();
        // The values are passed as parameters and not captured. The closure is destroyed at the
        // end of this statement while the coroutine may still be suspended; its parameters live on
        // in the coroutine's frame, but captures would not. The fake host is passed by reference
        // and must outlive the call.
        [](FakeHost& fake, std::string method, channels::Value arguments,
           std::shared_ptr<HostReply> reply) -> QCoro::Task<> {
            reply->response = co_await fake.callLibrary(fake.macosShortcuts, std::move(method), std::move(arguments));
            reply->done = true;
        }(*host, method, std::move(arguments), reply);
        return reply;
    }

    // The same call starts or finishes a dictation, depending on the controller's state. It
    // returns before the answer: a start is answered once the connection is ready, and a finish
    // when the dictation ends.
    std::shared_ptr<HostReply> pressShortcut(bool targetIsExternal = true) {
        channels::ValueMap arguments;
        arguments.set("action", "voice_cleanup");
        arguments.set("shortcutId", "default");
        arguments.set("label", "⌃⌥ Space");
        arguments.set("targetIsExternal", targetIsExternal);
        return callLibrary("shortcutPressed", channels::Value(std::move(arguments)));
    }

    // Goes over the same channel as the press, so a cancel can overtake a press that has no answer
    // yet.
    std::shared_ptr<HostReply> overlayAction(const std::string& action) {
        return callLibrary("voiceOverlayAction", controller::mapOf("action", channels::Value(action)));
    }

    void waitForReply(const std::shared_ptr<HostReply>& reply, const char* what) {
        waitFor([&] { return reply->done; }, what);
    }

    // Holds the overlays since the host was set up, oldest first. To look only at those after some
    // action, take the size before it and read from that index.
    std::vector<base::Json> overlays() const {
        std::vector<base::Json> maps;
        for (const auto& record : host->recordsOf("updateVoiceStatusOverlay")) maps.push_back(record.arguments);
        return maps;
    }
    base::Json lastOverlay() const {
        const auto all = overlays();
        // A null value before the first overlay. Taking back() of an empty list would be
        // undefined, and waits do call this early.
        return all.empty() ? base::Json() : all.back();
    }

    // Streams whose start message reached the service.
    std::vector<tools::StreamRecord> startedStreams() const {
        // A connection that was refused or closed before its start message has nothing in
        // `received` and is left out, so the counts are of usable sessions.
        std::vector<tools::StreamRecord> started;
        for (const tools::StreamRecord& record : service.streams())
            if (!record.received.empty()) started.push_back(record);
        return started;
    }

    // Records a whole dictation: press, audio for `audioTime`, press again.
    void dictate(base::Microseconds audioTime = 1300ms) {
        // The default 1300 ms run past the 1200 ms of the fixture, so the whole recording has been
        // delivered before the second press.
        const auto start = pressShortcut();
        waitForReply(start, "the start's reply");
        // A failed assertion returns from this helper only. The calling test goes on, and its next
        // wait is then likely to fail as well.
        ASSERT_TRUE(state().recording) << state().voicePrompt;
        advance(audioTime, 100ms);
        const auto finish = pressShortcut();
        waitForReply(finish, "the finish's reply");
    }

    // Kept apart from the recorder's script, so a test may replace the source and still have the
    // samples to compare with.
    audio::PcmSource fixture;
    std::filesystem::path temporary;
    QByteArray previousTmpdir;
};

TEST_F(DictationRoadTest, AShortcutDictationStreamsTheMicrophoneAndInsertsTheTranscript) {
    startSignedIn();
    // The start-up may have sent overlays already. This count is therefore the index of the first
    // one the press causes.
    const std::size_t overlaysBefore = overlays().size();
    const auto start = pressShortcut();
    waitForReply(start, "the start's reply");
    ASSERT_TRUE(state().recording);
    EXPECT_EQ(start->response.value()->asBool(), true);
    ASSERT_GT(overlays().size(), overlaysBefore);
    const base::Json first = overlays()[overlaysBefore];
    EXPECT_EQ(first["state"], "starting");
    EXPECT_EQ(first["title"], "语音输入");
    EXPECT_EQ(first["subtitle"], "Esc 取消");
    // Compared as a list, so a key that is added, dropped or moved fails the test. A value that is
    // not known yet is sent as null and its key is kept.
    const std::vector<std::string> keys{"visible", "state", "title", "subtitle", "text", "copyEnabled", "seconds",
                                        "level", "actionLabel", "action", "microphoneLabel", "microphone", "notice"};
    std::vector<std::string> sent;
    for (const auto& [key, value] : first.items()) sent.push_back(key);
    EXPECT_EQ(sent, keys) << "thirteen keys in order";
    EXPECT_TRUE(first["text"].is_null());

    advance(1300ms, 100ms);
    EXPECT_EQ(lastOverlay()["state"], "recording");
    EXPECT_EQ(lastOverlay()["title"], "正在听写");
    EXPECT_EQ(lastOverlay()["microphoneLabel"], "MacBook Pro 麦克风");
    EXPECT_GT(state().audioLevel, 0.5) << "a sine at -10 dBFS";

    const auto finish = pressShortcut();
    waitForReply(finish, "the finish's reply");
    waitFor([&] { return !host->insertedTexts.empty() && !state().processing; }, "the insertion");
    EXPECT_THAT(host->insertedTexts, ::testing::ElementsAre(kTranscript));
    EXPECT_EQ(lastOverlay()["state"], "done");
    EXPECT_EQ(lastOverlay()["title"], "语音整理完成");
    EXPECT_EQ(lastOverlay()["subtitle"], "语音整理已完成");
    // "processing" has passed by the time the insertion is seen, so it is looked for in the whole
    // sequence and not in the last overlay.
    bool sawProcessing = false;
    for (const base::Json& overlay : overlays()) sawProcessing |= overlay["state"] == "processing";
    EXPECT_TRUE(sawProcessing);
    // Outlasts the 1400 ms after which a finished result hides its overlay.
    advance(1500ms, 100ms);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    EXPECT_EQ(lastOverlay()["visible"], false);

    // The service heard the start message, the lead-in, then exactly the microphone.
    std::vector<tools::StreamRecord> streams;
    // A standby sends its start message too but hears nothing, so only streams with audio are
    // counted.
    for (const tools::StreamRecord& record : startedStreams())
        if (!record.audio.isEmpty()) streams.push_back(record);
    ASSERT_EQ(streams.size(), 1u) << "one stream heard the microphone";
    const tools::StreamRecord& stream = streams.front();
    const base::Json startMessage = base::Json::parse(stream.received.front().head.toStdString());
    EXPECT_EQ(startMessage["mode"], "dictate");
    EXPECT_EQ(startMessage["command"], "");
    EXPECT_EQ(startMessage["process_text"], true);
    // 9600 zero bytes are 300 ms of silence at 32000 bytes a second. With the 38400 bytes of the
    // fixture the service hears 48000, and a lost or repeated chunk would break the equality.
    EXPECT_EQ(stream.audio, QByteArray(9600, '\0') + fixture.samples);

    // History: the entry is stored for the next process under the workflow's title.
    ASSERT_FALSE(state().history.empty());
    EXPECT_EQ(state().history.front().profileName, "语音整理");
    EXPECT_EQ(state().history.front().outputText, kTranscript);
    LocalStoreMemory otherMemory;
    // Shares the preferences but has its own memory, so the entry can only come from what was
    // written and not from a cache.
    LocalStore otherProcess({.preferences = preferences.get(), .memory = &otherMemory, .clock = &clock});
    const auto stored = run(otherProcess.loadHistory());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front().profileName, "语音整理");
    // The length of the microphone audio: neither the 1300 ms the test let pass nor the 1500 ms
    // that include the lead-in.
    EXPECT_EQ(stored.front().audioDurationMs, 1200);

    // Nothing secret reached the log.
    const std::string log = logs.allMessages();
    // Shows that the log was captured at all; the two absences checked next would also hold for an
    // empty log.
    EXPECT_THAT(log, HasSubstr("dictation ASR ready: "));
    EXPECT_THAT(log, Not(HasSubstr(state().session->accessToken)));
    EXPECT_THAT(log, Not(HasSubstr("Authorization")));
}

TEST_F(DictationRoadTest, TheStandbySessionIsTakenByTheNextDictation) {
    startSignedIn();
    // A press before this point could find no standby ready and connect on its own.
    waitFor([&] { return startedStreams().size() == 1; }, "the standby's start message");
    dictate();
    waitFor([&] { return !host->insertedTexts.empty(); }, "the first insertion");
    EXPECT_THAT(logs.allMessages(), HasSubstr("prewarmed=true"));
    // The first started stream is the standby. Its 9600 + 38400 bytes show that the dictation ran
    // on it and opened no connection of its own for the audio.
    EXPECT_EQ(startedStreams().front().audio.size(), 9600 + fixture.samples.size()) << "the standby got the audio";
}

TEST_F(DictationRoadTest, EscapeWhileRecordingCancelsWithoutAResult) {
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    // Gives the recording some audio, so that the cancel has something to throw away.
    advance(500ms, 100ms);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    EXPECT_EQ(cancel->response.value()->asBool(), true);
    // The checks below are mostly of things that did not happen. The settle gives a late result
    // time to show itself before they are made.
    settle();
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    EXPECT_FALSE(state().streamSession);
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_TRUE(state().history.empty());
}

// A press while the shortcut's own start still connects is dropped; Escape
// ends that start and the connection, when it arrives, is closed unused.
TEST_F(DictationRoadTest, APressDuringTheConnectionIsDroppedAndEscapeCancelsTheStart) {
    failTheStandbyOpening();
    // The standby takes the closing script and the dictation this one. Its 400 ms keep the start
    // open through the second press and the cancel.
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(400ms),
                                                   tools::StreamStep::send({{"type", "ready"}})}});
    startSignedIn();
    const auto start = pressShortcut();
    // The microphone opens before the connection is ready, so `recording` can be true while the
    // press is still unanswered.
    waitFor([&] { return state().recording; }, "the microphone");
    EXPECT_FALSE(start->done) << "the reply waits for the connection";
    const auto second = pressShortcut();
    settle(50ms);
    // Counted once the second press has had 50 ms to act. An equal count at the end means that
    // nothing opened the microphone again after the cancel.
    const int startsSoFar = recorder->count(audio::FileBackedRecorder::Event::Kind::startStream);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    waitForReply(start, "the first press's reply");
    waitForReply(second, "the dropped press's reply");
    // Longer than the 400 ms pause, so the "ready" arrives after the cancel and must not bring the
    // session back.
    settle(600ms);
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), startsSoFar);
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(state().shortcutBusy);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().streamSession);
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_TRUE(state().history.empty());
}

struct GateCase {
    const char* name;
    // Runs between prepareSignedIn() and launch(), so it can take away one of the conditions the
    // former has set up.
    std::function<void(DictationRoadTest&)> arrange;
    std::string prompt;        // the voice prompt after the refused start
    std::string overlayState;  // the last overlay
    std::string overlayText;   // its subtitle
};

class StartGateTest : public DictationRoadTest, public ::testing::WithParamInterface<GateCase> {};

// Each case breaks one condition of an otherwise complete setup. The refusal must show in two
// places, the prompt in the app and the overlay of the host, and their texts may differ, as they
// do for the permission.
TEST_P(StartGateTest, RefusesBeforeTheMicrophoneOpens) {
    prepareSignedIn();
    GetParam().arrange(*this);
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the refused start");
    settle();
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(state().voiceStartPending);
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream) > 0 && recorder->isRecording(),
              false);
    EXPECT_EQ(state().voicePrompt, GetParam().prompt);
    EXPECT_EQ(lastOverlay()["state"], GetParam().overlayState);
    EXPECT_EQ(lastOverlay()["subtitle"], GetParam().overlayText);
}

// The quota case answers with 100 of 100 characters used. It is scripted eight times because a
// scripted reply serves one request, and a single ordinary answer would open the gate again.
INSTANTIATE_TEST_SUITE_P(
    Gates, StartGateTest,
    ::testing::Values(
        GateCase{"microphone_refused",
                 [](DictationRoadTest& t) {
                     // Takes back what prepareSignedIn() granted. This is the one case with the
                     // "permission" state, since the user can act on it, while the others end in
                     // "error".
                     t.host->microphoneGranted = false;
                 },
                 "麦克风权限未开启；请前往系统设置开启后再录音", "permission", "开启后才能使用快捷键语音输入"},
        GateCase{"quota_used_up",
                 [](DictationRoadTest& t) {
                     // Every read of the quota in this run answers it used up.
                     for (int read = 0; read < 8; ++read)
                         t.service.scriptReply(
                             QStringLiteral("/v1/account/usage-quota/duvur-odozu-vidaru"),
                             {.status = 200,
                              .body = R"({"enabled":true,"authenticated":true,"limit_chars":100,"used_chars":100})"});
                 },
                 "今日 ASR 字数已用完", "error", "今日 ASR 字数已用完"},
        GateCase{"no_microphone",
                 [](DictationRoadTest& t) {
                     t.recorder->script.devices.clear();
                 },
                 "未检测到可用的物理麦克风，请先连接麦克风", "error", "未检测到可用的物理麦克风，请先连接麦克风"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationRoadTest, SignedOutTheShortcutAsksForALoginAndDoesNotRecord) {
    // Consent and guide are stored but no session, so the missing login is all that stops the
    // start.
    storeConsent();
    storeGuideCompleted();
    host->microphoneGranted = true;
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    const auto start = pressShortcut();
    // The press has no answer while the login page is open. Waiting for its reply here would never
    // end, so the page is closed first.
    waitFor([&] { return views.openCount(ViewKind::authPage) == 1; }, "the login page");
    EXPECT_EQ(state().voicePrompt, "请先登录后使用语音服务");
    EXPECT_TRUE(state().voicePromptIsError);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    // Closing the login page without signing in ends the press; nothing records.
    ASSERT_TRUE(views.close(ViewKind::authPage, std::nullopt));
    waitForReply(start, "the press's reply");
    // A busy flag left behind would make the controller drop the next press.
    EXPECT_FALSE(state().shortcutBusy);
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 0);
}

struct StreamFaultCase {
    const char* name;
    tools::StreamScript script;
    // Expected as the subtitle of the error overlay, and a second time in the prompt or, when the
    // fault signs the user out, in a toast.
    std::string shown;
    bool signsOut = false;
};

class StreamFaultTest : public DictationRoadTest, public ::testing::WithParamInterface<StreamFaultCase> {};

// The standby has to fail first; otherwise it would use up the scripted fault and the dictation
// would run on another stream.
TEST_P(StreamFaultTest, ShowsTheFailureAndKeepsNoResult) {
    failTheStandbyOpening();
    service.scriptStream(GetParam().script);
    startSignedIn();
    dictate();
    waitFor([&] { return !state().processing && lastOverlay()["state"] == "error"; }, "the error overlay");
    EXPECT_EQ(lastOverlay()["subtitle"], GetParam().shown);
    // A fault that ends the session also removes it from the state and opens the login page, so
    // the message is looked for in the newest toast and not in the prompt.
    if (GetParam().signsOut) {
        waitFor([&] { return views.openCount(ViewKind::authPage) == 1; }, "the login page");
        EXPECT_FALSE(state().session.has_value());
        ASSERT_FALSE(views.toasts().empty());
        EXPECT_EQ(views.toasts().back().text.toStdString(), GetParam().shown);
    } else {
        EXPECT_EQ(state().voicePrompt, GetParam().shown);
    }
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_FALSE(state().streamSession);
    EXPECT_FALSE(recorder->isRecording());
}

// The faults fall at different points: the connection closes 100 ms after "ready", an error
// message answers the finish, or a well-formed final message carries empty texts. The last is
// treated as a failure too, and nothing is inserted.
INSTANTIATE_TEST_SUITE_P(
    Faults, StreamFaultTest,
    ::testing::Values(
        StreamFaultCase{"closed_mid_recording",
                        {.afterStart = std::vector{tools::StreamStep::send({{"type", "ready"}}),
                                                   tools::StreamStep::pause(100ms), tools::StreamStep::close()}},
                        "流式识别连接已关闭"},
        StreamFaultCase{"login_required",
                        {.afterFinish = std::vector{tools::StreamStep::send(
                             {{"type", "error"}, {"code", "login_required"}, {"message", "登录已过期，请重新登录"}})}},
                        "登录已过期，请重新登录", true},
        StreamFaultCase{"empty_result",
                        {.afterFinish = std::vector{tools::StreamStep::send(
                                                        {{"type", "final"}, {"raw_transcript", ""}, {"output_text", ""}}),
                                                    tools::StreamStep::close()}},
                        "没听清，请再说一次"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationRoadTest, AServiceThatRefusesTheUpgradeFailsTheStartAndStopsTheMicrophone) {
    // Each refusal is used by one connection. With a single one the standby would take it and the
    // dictation would connect.
    service.refuseNextStreamUpgrade(401);  // the standby's
    service.refuseNextStreamUpgrade(401);  // the dictation's
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the failed start");
    settle();
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().streamSession);
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_TRUE(state().voicePromptIsError);
    // Only checked for being there, since the wording for a refused upgrade is not fixed by this
    // test.
    EXPECT_FALSE(state().voicePrompt.empty());
    EXPECT_THAT(logs.allMessages(), HasSubstr("recording start failed: "));
}

TEST_F(DictationRoadTest, AnUploadDictationSendsAPrivateWavOfTheMicrophone) {
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    startSignedIn();
    // The configuration is read after the launch, and the transport counts from the next start on.
    // A press before this would still stream.
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().processing; }, "the insertion");
    const auto uploads = service.requestsTo(QStringLiteral("/v1/account/dictate"));
    ASSERT_EQ(uploads.size(), 1u);
    QByteArray file;
    // The form has several kinds of parts; the one with a file name is the recording.
    for (const auto& part : uploads.front().parts)
        if (part.fileName) file = part.body;
    const auto wav = audio::readWav(file);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 16000);
    // Equal to the fixture alone: the 300 ms of silence that lead a stream are not put into the
    // file.
    EXPECT_EQ(wav->samples, fixture.samples);
    const auto starts = recorder->events();
    std::string path;
    // `start` is the recording into a file, as against `startStream`. The loop keeps the last one,
    // and the path stays empty if there was none.
    for (const auto& event : starts)
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    ASSERT_FALSE(path.empty());
    struct stat info {};
    // Finding the file also shows that it is still on disk after a successful upload.
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: reading and writing for the
    // owner and nothing for others. The folder, checked next, must likewise be closed to everyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_THAT(path, HasSubstr("/voice_input_"));
}

TEST_F(DictationRoadTest, CancellingAnUploadRecordingDeletesItsFile) {
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    startSignedIn();
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(500ms, 100ms);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    settle();
    std::string path;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    // Needed before the check for deletion, because an empty path does not exist either and would
    // let that check pass for nothing.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/account/dictate")).empty());
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// A cancel while the start waits (host answers held, a slow recorder, a slow
// service): the start ends quietly, nothing records, no session stays open.
struct HeldStartCase {
    const char* name;
    // Called before the launch, so a held host call is held during the start-up as well.
    std::function<void(DictationRoadTest&)> hold;
    // Called only after the cancel has been answered. It lets the start's wait finish and shows
    // what the start does when it wakes up cancelled.
    std::function<void(DictationRoadTest&)> release;
};

class CancelDuringStartTest : public DictationRoadTest, public ::testing::WithParamInterface<HeldStartCase> {};

// Gives the same answer to whatever is waiting. The list is cleared afterwards, since a call may
// be answered only once.
void answerHeld(DictationRoadTest& t, bool answer) {
    for (auto& responder : t.host->macosShortcuts.pending()) responder.success(channels::Value(answer));
    t.host->macosShortcuts.pending().clear();
}

// The same order for each wait: hold, press, cancel, release, and only then the start's reply. The
// cancel must be answered while the start is still stuck, so it may not depend on the held step.
TEST_P(CancelDuringStartTest, EndsTheStartWithoutRecordingOrASession) {
    prepareSignedIn();
    GetParam().hold(*this);
    launch();
    // Drops the calls the start-up made under the same hold, so that those released later belong
    // to the press.
    host->macosShortcuts.pending().clear();
    const auto start = pressShortcut();
    waitFor([&] { return state().voiceStartPending; }, "the pending start");
    // `voiceStartPending` is set early in the start. The extra time lets it reach the step that is
    // held.
    settle(100ms);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    GetParam().release(*this);
    waitForReply(start, "the start's end");
    // Leaves room for a late connection or recorder start to show up before the checks for their
    // absence.
    settle(600ms);
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(state().voiceStartPending);
    EXPECT_FALSE(state().shortcutBusy);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().streamSession);
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    // A cancel is the user's wish, so its prompt is not marked as an error.
    EXPECT_FALSE(state().voicePromptIsError);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    EXPECT_TRUE(state().history.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CancelDuringStartTest,
    ::testing::Values(
        HeldStartCase{"permission_prompt",
                      [](DictationRoadTest& t) {
                          // Without this the permission would already be there and the start would
                          // have no reason to ask. The release then answers with a grant, and even
                          // that must not start a recording.
                          t.host->microphoneGranted = false;
                          t.host->macosShortcuts.hold("requestMicrophonePermission");
                      },
                      [](DictationRoadTest& t) { answerHeld(t, true); }},
        HeldStartCase{"device_list",
                      [](DictationRoadTest& t) { t.host->macosShortcuts.hold("listAudioInputDeviceUIDs"); },
                      [](DictationRoadTest& t) {
                          // The caller expects a list of device ids here, so answerHeld() with its
                          // boolean does not fit. The next case needs a single id for the same
                          // reason.
                          for (auto& responder : t.host->macosShortcuts.pending())
                              responder.success(channels::Value(channels::ValueList{channels::Value("BuiltInMicrophoneDevice")}));
                          t.host->macosShortcuts.pending().clear();
                      }},
        HeldStartCase{"default_device",
                      [](DictationRoadTest& t) { t.host->macosShortcuts.hold("defaultAudioInputDeviceUID"); },
                      [](DictationRoadTest& t) {
                          for (auto& responder : t.host->macosShortcuts.pending())
                              responder.success(channels::Value("BuiltInMicrophoneDevice"));
                          t.host->macosShortcuts.pending().clear();
                      }},
        HeldStartCase{"recorder_start",
                      [](DictationRoadTest& t) { t.recorder->script.startDelay = 400ms; },
                      [](DictationRoadTest& t) { t.advance(500ms, 100ms); }},
        HeldStartCase{"connection",
                      [](DictationRoadTest& t) {
                          // The service pauses for 300 ms and the release settles for 500 ms, so
                          // "ready" arrives after the cancel. The recorder's 400 ms delay in the
                          // case above is passed with advance() instead, as it runs on the virtual
                          // clock.
                          t.failTheStandbyOpening();
                          t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(300ms),
                                                                          tools::StreamStep::send({{"type", "ready"}})}});
                      },
                      [](DictationRoadTest& t) { t.settle(500ms); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationRoadTest, AMicrophoneErrorWhileStreamingFailsTheSessionAtTheStop) {
    failTheStandbyOpening();
    startSignedIn();
    // Set after the launch and before the press. The error comes after the third chunk, while the
    // recording is running, but the session fails when the second press stops it.
    recorder->script.errorAfterChunks = 3;
    recorder->script.streamErrorMessage = "录音设备已断开";
    dictate();
    waitFor([&] { return !state().processing && lastOverlay()["state"] == "error"; }, "the error");
    EXPECT_EQ(lastOverlay()["subtitle"], "录音设备已断开");
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_FALSE(state().streamSession);
}

TEST_F(DictationRoadTest, AStopBeforeAnyAudioSaysNoMicrophoneAudioArrived) {
    startSignedIn();
    // The microphone opens and delivers nothing. The start therefore succeeds, as dictate()
    // asserts, and the missing audio is noticed at the stop.
    recorder->script.source = {};
    dictate(300ms);
    waitFor([&] { return !state().processing && lastOverlay()["state"] == "error"; }, "the error");
    EXPECT_EQ(lastOverlay()["subtitle"], "没有收到麦克风音频，请检查当前麦克风后重试");
    EXPECT_EQ(state().voicePrompt, "没有收到麦克风音频，请检查当前麦克风后重试");
}

TEST_F(DictationRoadTest, AMicrophoneUnpluggedWhileRecordingGivesItsNoticeWithinTwoSecondsAndRecordingGoesOn) {
    startSignedIn();
    // Five seconds outlast the 2300 ms of the test, so the audio cannot run out and be mistaken
    // for the effect of the missing device.
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 5s);
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(300ms, 100ms);
    // Only the device list changes; the scripted stream goes on delivering. The notice therefore
    // has to come from looking at the list again during the recording.
    recorder->script.devices.clear();
    advance(2000ms, 100ms);
    EXPECT_EQ(lastOverlay()["notice"], "未检测到可用麦克风");
    EXPECT_TRUE(state().recording);
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(DictationRoadTest, FiveSilentSecondsShowTheSilenceReminderUntilATranscriptArrives) {
    startSignedIn();
    recorder->script.source = audio::PcmSource::silence(8s);
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    // Looked at on both sides of the limit: at 4.5 s the reminder must not be there yet, and 1.1 s
    // later, at 5.6 s, it must be.
    advance(4500ms, 100ms);
    EXPECT_NE(lastOverlay()["subtitle"], "5 秒内没听到明显声音，请检查麦克风");
    advance(1100ms, 100ms);
    EXPECT_EQ(lastOverlay()["subtitle"], "5 秒内没听到明显声音，请检查麦克风");
    EXPECT_EQ(lastOverlay()["action"], "chooseMicrophone");
    EXPECT_DOUBLE_EQ(state().audioLevel, 0.0);
}

TEST_F(DictationRoadTest, ErrorMessagesTakeAHostCallsOwnMessage) {
    startSignedIn();
    host->macosShortcuts.script("openMicrophoneSettings",
                                channels::MethodResponse::failure({"no_settings", "not authorized to open", {}}));
    // A channel on the application's end of the link, so the failure travels the same way as for
    // the controller's own host calls.
    channels::MethodChannel channel(link.application(), std::string(channels::kMacosShortcutsChannel));
    std::optional<channels::MethodResponse> response;
    // The coroutine keeps references to two locals, which is sound only because the test waits for
    // the response before it leaves the scope.
    [](channels::MethodChannel& channel, std::optional<channels::MethodResponse>& out) -> QCoro::Task<> {
        out = co_await channel.call("openMicrophoneSettings", {});
    }(channel, response);
    waitFor([&] { return response.has_value(); }, "the failed host call");
    ASSERT_NE(response->error(), nullptr);
    const controller::HostCallError error(*response->error());
    // The text is built from the code, the message and two nulls for what the host did not supply.
    EXPECT_STREQ(error.what(), "PlatformException(no_settings, not authorized to open, null, null)");
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(error), "录音启动失败"), "麦克风权限未开启");
    // Another error's text loses its PlatformException prefix.
    EXPECT_EQ(controller::voiceErrorMessage(
                  std::make_exception_ptr(std::runtime_error("PlatformException(x, 设备忙, null, null)")), "录音启动失败"),
              "设备忙, null, null)");
    // Blank text counts as no message, so the fallback given by the caller is used.
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(std::runtime_error("  ")), "录音启动失败"),
              "录音启动失败");
    // A known service message is put into the user's words; the "x" shows that the fallback is not
    // taken.
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(ApiException("Empty audio")), "x"),
              "没有录到声音，请在 App 中开始说话后再结束");
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// The in-app record, finish and cancel keys, taken from an older build.
TEST_F(DictationRoadTest, KeyboardRecordingCallbacksOfAnOlderBuildReachTheDictation) {
    startSignedIn();
    ASSERT_TRUE(views.home().has_value());
    // A copy of the callbacks from one build. The view is built again while recording, so they
    // must act on the controller's present state and not on what it was when they were made.
    const ui::KeyboardActions older = views.home()->keyboardActions;
    older.startRecording();
    waitFor([&] { return state().recording && state().streamSession; }, "the keyboard's start");
    EXPECT_FALSE(state().externalTargetMode);
    advance(1300ms, 100ms);
    older.finishRecording();
    // Without an external target there is nowhere to insert, so the text is offered for copying
    // and the overlay ends in "text" and not in "done".
    waitFor([&] { return !state().processing && lastOverlay()["state"] == "text"; }, "the copy overlay");
    EXPECT_TRUE(host->insertedTexts.empty()) << "outside external mode the host is not asked";
    EXPECT_EQ(lastOverlay()["text"], kTranscript);
    EXPECT_EQ(lastOverlay()["subtitle"], "未检测到可上屏输入框，请点击复制");

    older.startRecording();
    // Waits for the microphone only, so the cancel may also arrive while the connection is still
    // being made.
    waitFor([&] { return state().recording; }, "the second start");
    older.cancelRecording();
    waitFor([&] { return !state().recording && state().voicePrompt == "已取消录音"; }, "the keyboard's cancel");
    EXPECT_FALSE(recorder->isRecording());
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// The PCM level reaches the view at most ten times a second; with the 1 s
// ticker a recording rebuilds the view at most 20 times a second.
TEST_F(DictationRoadTest, ATenSecondRecordingRebuildsAtMostTwentyTimesASecond) {
    startSignedIn();
    // Longer than the 10.5 s the test lets pass, so the level does not stop changing early.
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 11s);
    recorder->script.chunkBytes = 640;  // 20 ms chunks: 50 a second
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    // Leaves the rebuilds that belong to the start itself out of the count.
    advance(500ms, 20ms);
    const std::int64_t before = home->rebuildCount();
    // One chunk a step, so 500 chunks arrive. A rebuild for each would give about 500 and break
    // the limit of 200, which is 20 a second over ten seconds. The lower bound of 100 is the ten
    // levels a second.
    advance(10s, 20ms);
    const std::int64_t rebuilds = home->rebuildCount() - before;
    EXPECT_LE(rebuilds, 200);
    EXPECT_GE(rebuilds, 100) << "the level is still published ten times a second";
    EXPECT_TRUE(state().recording);
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

struct UploadFaultCase {
    const char* name;
    // Serves one request. A second attempt would get the service's ordinary reply and succeed, so
    // a retry would show as an insertion and a second request.
    tools::ScriptedReply reply;
    std::string shown;  // empty: the network error's own text, whatever it is
    bool signsOut = false;
};

class UploadFaultTest : public DictationRoadTest, public ::testing::WithParamInterface<UploadFaultCase> {};

// The upload is sent once, whatever the fault; the recording stays on disk.
TEST_P(UploadFaultTest, ShowsTheFailureAndSendsTheUploadOnce) {
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    service.scriptReply(QStringLiteral("/v1/account/dictate"), GetParam().reply);
    startSignedIn();
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    dictate();
    waitFor([&] { return !state().processing && lastOverlay()["state"] == "error"; }, "the error overlay");
    // Gives an automatic retry time to be sent before the requests are counted.
    settle(300ms);
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/account/dictate")).size(), 1u) << "never sent twice";
    if (!GetParam().shown.empty()) {
        EXPECT_EQ(lastOverlay()["subtitle"], GetParam().shown);
    } else {
        EXPECT_FALSE(lastOverlay()["subtitle"].get<std::string>().empty());
    }
    EXPECT_EQ(state().session.has_value(), !GetParam().signsOut);
    std::string path;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    // A failed upload leaves the file where it is, while a cancel deletes it.
    EXPECT_TRUE(std::filesystem::exists(path)) << "the recording is kept";
    EXPECT_TRUE(host->insertedTexts.empty());
}

// With no body the message is made from the status, as in "(503)"; a "detail" in the body is shown
// in its place. Status 401 has a text of its own and also ends the session.
INSTANTIATE_TEST_SUITE_P(
    Faults, UploadFaultTest,
    ::testing::Values(UploadFaultCase{"service_error", {.status = 503}, "后端请求失败 (503)"},
                      UploadFaultCase{"service_detail", {.status = 500, .body = R"({"detail":"识别服务繁忙"})"},
                                      "识别服务繁忙"},
                      UploadFaultCase{"closed_without_reply", {.fault = tools::ConnectionFault::CloseWithoutReply}, ""},
                      UploadFaultCase{"signed_out", {.status = 401}, "登录已过期，请重新登录", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// A new dictation within 1400 ms of a result: the result's pending hide is
// cancelled by the new state, so the new recording panel stays.
TEST_F(DictationRoadTest, ANewDictationSoonAfterAResultIsNotHiddenByTheOldResultsTimer) {
    startSignedIn();
    // Ten seconds of sound are enough for both dictations, so the second one also has a signal.
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 10s);
    dictate(500ms);
    waitFor([&] { return !host->insertedTexts.empty() && lastOverlay()["state"] == "done"; }, "the first result");
    // The second press comes 500 ms after the result. The old hide would fall due at 1400 ms, some
    // 900 ms into the new recording, and the 1500 ms that follow run well past it.
    advance(500ms, 100ms);
    const std::size_t before = overlays().size();
    const auto again = pressShortcut();
    waitForReply(again, "the second start");
    advance(1500ms, 100ms);
    const auto all = overlays();
    // Each overlay since the press is checked, because a brief "hidden" would be covered up by the
    // next recording update.
    for (std::size_t i = before; i < all.size(); ++i) EXPECT_NE(all[i]["state"], "hidden") << "overlay " << i;
    EXPECT_EQ(lastOverlay()["state"], "recording");
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// The service's silences end on the client's own limits, in virtual time.
TEST_F(DictationRoadTest, NoReadyWithinTenSecondsFailsTheStartWithTheTimeOutsText) {
    failTheStandbyOpening();
    // The connection is accepted but "ready" does not come within the limit, so the client has to
    // give up by itself.
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(60s)}});
    startSignedIn();
    const auto start = pressShortcut();
    // The limit runs on the virtual clock, so time is moved only when the start is under way.
    waitFor([&] { return state().recording; }, "the microphone");
    // Half a second past the limit of 10 s, which the message gives as 10000 ms.
    advance(10500ms, 500ms);
    waitForReply(start, "the failed start");
    EXPECT_FALSE(state().recording);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_EQ(lastOverlay()["subtitle"], "timed out after 10000 ms");
}

TEST_F(DictationRoadTest, NoFinalWithin120SecondsEndsTheDictationWithTheTimeOutsText) {
    failTheStandbyOpening();
    // Far longer than the client's 120 s. The start itself is not scripted and gets its "ready" as
    // usual.
    service.scriptStream({.afterFinish = std::vector{tools::StreamStep::pause(600s)}});
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(1300ms, 100ms);
    // dictate() cannot be used here: it waits for the reply to this press, which comes only after
    // the clock has been moved past the limit.
    const auto finish = pressShortcut();
    waitFor([&] { return state().processing && state().streamSession; }, "the wait for the final");
    EXPECT_FALSE(finish->done) << "the finishing press is answered when the dictation ends";
    // One second past the limit, in steps of a second.
    advance(121s, 1s);
    waitForReply(finish, "the finish's reply");
    EXPECT_FALSE(state().processing);
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_EQ(lastOverlay()["subtitle"], "timed out after 120000 ms");
    EXPECT_FALSE(state().streamSession);
    EXPECT_TRUE(host->insertedTexts.empty());
}

}  // namespace
}  // namespace orvane::app::testing
