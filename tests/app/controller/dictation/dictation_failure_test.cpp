// Where the dictation road stops: the start gates, a cancel at each wait of
// the start, the service's and the microphone's faults, the client's time
// limits, and the messages each shows.
#include "tests/app/controller/dictation_scenario.h"
#include "tests/app/controller/voice_typing_home_test_access.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::ViewKind;
using ::testing::HasSubstr;
using ::testing::Not;

// Each case closes one gate and says what the user sees of it, in two places: the voice prompt of
// the main window's state and the last overlay. The two need not have the same text.
struct GateCase {
    const char* name;
    std::function<void(DictationRoadTest&)> arrange;
    std::string prompt;        // the voice prompt after the refused start
    std::string overlayState;  // the last overlay
    std::string overlayText;   // its subtitle
};

class StartGateTest : public DictationRoadTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(StartGateTest, RefusesBeforeTheMicrophoneOpens) {
    prepareSignedIn();
    // This runs after the sign-in is prepared, so that a case can undo part of it, and before the
    // launch, so that the controller finds the gate closed from its first moment.
    GetParam().arrange(*this);
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the refused start");
    settle();
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(state().dictation.voiceStartPending());
    // This fails only when a stream was opened and the recorder is still running. An opening that
    // was stopped again passes.
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream) > 0 && recorder->isRecording(),
              false);
    EXPECT_EQ(state().voicePrompt, GetParam().prompt);
    EXPECT_EQ(lastOverlay()["state"], GetParam().overlayState);
    EXPECT_EQ(lastOverlay()["subtitle"], GetParam().overlayText);
}

// Only the refused permission has an overlay state of its own, "permission", and a subtitle that
// differs from the prompt. The other two show "error" and the same sentence in both places.
INSTANTIATE_TEST_SUITE_P(
    Gates, StartGateTest,
    ::testing::Values(
        GateCase{"microphone_refused",
                 [](DictationRoadTest& t) {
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
    // Consent, guide and microphone are all given, and no session is stored, so the login is the
    // only thing the press can stop at.
    storeConsent();
    storeGuideCompleted();
    host->microphoneGranted = true;
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    // The press remains open while the login page is shown. The page therefore has to be checked
    // and closed first; waiting for the reply here would not end.
    const auto start = pressShortcut();
    waitFor([&] { return views.openCount(ViewKind::authPage) == 1; }, "the login page");
    EXPECT_EQ(state().voicePrompt, "请先登录后使用语音服务");
    EXPECT_TRUE(state().voicePromptIsError);
    // The panel gives way to the login page, so the message goes to the voice prompt and the
    // overlay shows no error.
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    // Closing the login page without signing in ends the press; nothing records.
    ASSERT_TRUE(views.close(ViewKind::authPage, std::nullopt));
    waitForReply(start, "the press's reply");
    EXPECT_FALSE(state().dictation.shortcutBusy());
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 0);
}

// `script` is what the service does on the dictation's own stream, and `shown` is the text the
// user must see. `signsOut` decides where else that text is looked for.
struct StreamFaultCase {
    const char* name;
    tools::StreamScript script;
    std::string shown;
    bool signsOut = false;
};

class StreamFaultTest : public DictationRoadTest, public ::testing::WithParamInterface<StreamFaultCase> {};

TEST_P(StreamFaultTest, ShowsTheFailureAndKeepsNoResult) {
    // The standby must not open, or the dictation could run over it; with the opening failed, the
    // scripted stream is the one the dictation meets.
    failTheStandbyOpening();
    service.scriptStream(GetParam().script);
    startSignedIn();
    dictate();
    // Both conditions are needed: the checks below look at what remains once the dictation is
    // over, and the overlay alone does not say that processing has ended.
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "error"; }, "the error overlay");
    EXPECT_EQ(lastOverlay()["subtitle"], GetParam().shown);
    // A login the service no longer accepts ends the session and opens the login page, with the
    // text in a toast. Any other fault leaves the text in the voice prompt.
    if (GetParam().signsOut) {
        waitFor([&] { return views.openCount(ViewKind::authPage) == 1; }, "the login page");
        EXPECT_FALSE(state().account.session().has_value());
        ASSERT_FALSE(views.toasts().empty());
        EXPECT_EQ(views.toasts().back().text.toStdString(), GetParam().shown);
    } else {
        EXPECT_EQ(state().voicePrompt, GetParam().shown);
    }
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_FALSE(recorder->isRecording());
}

// The first case closes the stream 100 ms after "ready", so the fault falls in the recording; the
// other two answer the finish. The empty result is a well-formed "final" whose texts are empty,
// and it has to count as a failure and not as an empty text to insert.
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
    // Two refusals are needed because two connections are tried: the standby's at the launch and
    // the dictation's at the press. With a single one the standby would use it up and the
    // dictation would connect.
    service.refuseNextStreamUpgrade(401);  // the standby's
    service.refuseNextStreamUpgrade(401);  // the dictation's
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the failed start");
    settle();
    EXPECT_FALSE(state().dictation.recording());
    // The microphone may already be running when the connection fails, so the failed start also
    // has to stop it.
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_TRUE(state().voicePromptIsError);
    EXPECT_FALSE(state().voicePrompt.empty());
    // Only the fixed beginning of the log line is compared, and the prompt above only has to be
    // non-empty, so the wording of the connection error is left open.
    EXPECT_THAT(logs.allMessages(), HasSubstr("recording start failed: "));
}

// A cancel while the start waits (host answers held, a slow recorder, a slow
// service): the start ends quietly, nothing records, no session stays open.
struct HeldStartCase {
    // `hold` is set before the launch and stops the start at one of its waits. `release` lets it
    // go on after the cancel has been answered, so the start wakes up already cancelled and must
    // notice that by itself.
    const char* name;
    std::function<void(DictationRoadTest&)> hold;
    std::function<void(DictationRoadTest&)> release;
};

class CancelDuringStartTest : public DictationRoadTest, public ::testing::WithParamInterface<HeldStartCase> {};

// Gives each held call the same yes or no and then empties the list, so that none is answered
// twice. It suits only calls that expect a boolean; the device cases answer with values of their
// own.
void answerHeld(DictationRoadTest& t, bool answer) {
    for (auto& responder : t.host->macosShortcuts.pending()) responder.success(channels::Value(answer));
    t.host->macosShortcuts.pending().clear();
}

TEST_P(CancelDuringStartTest, EndsTheStartWithoutRecordingOrASession) {
    prepareSignedIn();
    GetParam().hold(*this);
    launch();
    // The start-up has met the scripted list error by now; without it the press can read the
    // recorder's devices.
    recorder->script.deviceListError.reset();
    // Calls that the start-up left on hold are dropped, so that those answered in `release` are
    // the ones the press has made.
    host->macosShortcuts.pending().clear();
    const auto start = pressShortcut();
    waitFor([&] { return state().dictation.voiceStartPending(); }, "the pending start");
    // The flag is set early in the start. The further 100 ms let it get as far as the wait that
    // the case is about.
    settle(100ms);
    const auto cancel = overlayAction("cancelRecording");
    // The cancel has to be answered while the start is still held. If it waited for the start, the
    // cases that are freed only in `release` could not get any further.
    waitForReply(cancel, "the cancel");
    GetParam().release(*this);
    waitForReply(start, "the start's end");
    // Late effects get time to show, such as a "ready" that arrives after the cancel, before the
    // state is checked for a recording or a session.
    settle(600ms);
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(state().dictation.voiceStartPending());
    EXPECT_FALSE(state().dictation.shortcutBusy());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    // A cancel is the user's own wish and not a fault: the prompt is no error, the panel is
    // hidden, and the history gets no entry.
    EXPECT_FALSE(state().voicePromptIsError);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    EXPECT_TRUE(state().history.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CancelDuringStartTest,
    ::testing::Values(
        HeldStartCase{"permission_prompt",
                      [](DictationRoadTest& t) {
                          // Without the permission the start has to ask for it, and that question
                          // is held. The answer is yes but comes after the cancel, so even a
                          // granted permission must not revive the start.
                          t.host->microphoneGranted = false;
                          t.host->macosShortcuts.hold("requestMicrophonePermission");
                      },
                      [](DictationRoadTest& t) { answerHeld(t, true); }},
        HeldStartCase{"device_list",
                      [](DictationRoadTest& t) {
                          t.host->macosShortcuts.hold("listAudioInputDeviceUIDs");
                          // The start-up's refresh lists nothing, so the start reads the list itself.
                          t.recorder->script.deviceListError = "audio server starting";
                      },
                      [](DictationRoadTest& t) {
                          // This call expects a list of ids, so the boolean helper above does not
                          // fit. The id given is the built-in microphone's, so the start resumes
                          // with a device it could use.
                          for (auto& responder : t.host->macosShortcuts.pending())
                              responder.success(channels::Value(channels::ValueList{channels::Value("BuiltInMicrophoneDevice")}));
                          t.host->macosShortcuts.pending().clear();
                      }},
        HeldStartCase{"default_device",
                      [](DictationRoadTest& t) { t.host->macosShortcuts.hold("defaultAudioInputDeviceUID"); },
                      [](DictationRoadTest& t) {
                          // Here a single id is expected, as plain text and not in a list.
                          for (auto& responder : t.host->macosShortcuts.pending())
                              responder.success(channels::Value("BuiltInMicrophoneDevice"));
                          t.host->macosShortcuts.pending().clear();
                      }},
        HeldStartCase{"recorder_start",
                      [](DictationRoadTest& t) { t.recorder->script.startDelay = 400ms; },
                      [](DictationRoadTest& t) { t.advance(500ms, 100ms); }},
        HeldStartCase{"connection",
                      [](DictationRoadTest& t) {
                          // The dictation has to connect by itself, and "ready" comes 300 ms after
                          // its start message. The cancel follows about 100 ms after the start is
                          // seen pending, so it arrives first.
                          t.failTheStandbyOpening();
                          t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(300ms),
                                                                          tools::StreamStep::send({{"type", "ready"}})}});
                      },
                      [](DictationRoadTest& t) { t.settle(500ms); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictationRoadTest, AMicrophoneErrorWhileStreamingFailsTheSessionAtTheStop) {
    failTheStandbyOpening();
    startSignedIn();
    // The fault is set after the launch and comes after three chunks, so the session is already
    // under way when the microphone fails.
    recorder->script.errorAfterChunks = 3;
    recorder->script.streamErrorMessage = "录音设备已断开";
    dictate();
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "error"; }, "the error");
    // The recorder's own message is shown as it is, and not a general text about the connection.
    EXPECT_EQ(lastOverlay()["subtitle"], "录音设备已断开");
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_FALSE(state().dictation.streamSession());
}

TEST_F(DictationRoadTest, AStopBeforeAnyAudioSaysNoMicrophoneAudioArrived) {
    startSignedIn();
    // The recorder starts as usual but has nothing to deliver, so it is only at the stop that the
    // missing audio is noticed.
    recorder->script.source = {};
    dictate(300ms);
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "error"; }, "the error");
    EXPECT_EQ(lastOverlay()["subtitle"], "没有收到麦克风音频，请检查当前麦克风后重试");
    EXPECT_EQ(state().voicePrompt, "没有收到麦克风音频，请检查当前麦克风后重试");
}

TEST_F(DictationRoadTest, ErrorMessagesTakeAHostCallsOwnMessage) {
    startSignedIn();
    // The failure is scripted on the host side and fetched through a real channel call, so the
    // error examined below is built from a response that has made the whole way.
    host->macosShortcuts.script("openMicrophoneSettings",
                                channels::MethodResponse::failure({"no_settings", "not authorized to open", {}}));
    channels::MethodChannel channel(link.application(), std::string(channels::kMacosShortcutsChannel));
    std::optional<channels::MethodResponse> response;
    // The channel and the result are parameters and not captures. The lambda is a temporary that
    // is gone after this statement, while the coroutine may still be suspended, and captures would
    // go with it. The references stay valid because both variables outlive the wait below.
    [](channels::MethodChannel& channel, std::optional<channels::MethodResponse>& out) -> QCoro::Task<> {
        out = co_await channel.call("openMicrophoneSettings", {});
    }(channel, response);
    waitFor([&] { return response.has_value(); }, "the failed host call");
    ASSERT_NE(response->error(), nullptr);
    const controller::HostCallError error(*response->error());
    // The code and the message given above fill the first two places; the two values that were not
    // given are printed as null.
    EXPECT_STREQ(error.what(), "PlatformException(no_settings, not authorized to open, null, null)");
    // The host's "not authorized" is turned into the text about the microphone permission, so the
    // second argument, the fallback, is not used.
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(error), "录音启动失败"), "麦克风权限未开启");
    // Another error's text loses its PlatformException prefix.
    EXPECT_EQ(controller::voiceErrorMessage(
                  std::make_exception_ptr(std::runtime_error("PlatformException(x, 设备忙, null, null)")), "录音启动失败"),
              "设备忙, null, null)");
    // Two spaces count as no message at all, so the fallback is shown.
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(std::runtime_error("  ")), "录音启动失败"),
              "录音启动失败");
    // The service's English text has a translation of its own. The fallback "x" would appear if it
    // were not recognised.
    EXPECT_EQ(controller::voiceErrorMessage(std::make_exception_ptr(ApiException("Empty audio")), "x"),
              "没有录到声音，请在 App 中开始说话后再结束");
}

// `reply` is what the upload request gets. `shown` is compared only if it is set, as a broken
// connection is described in words that these tests do not fix.
struct UploadFaultCase {
    const char* name;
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
    // A start takes the transport that holds at that moment. Dictating before the configuration
    // has been read would stream, and the scripted reply would not be met.
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    dictate();
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "error"; }, "the error overlay");
    // A repeated upload might come a little later, so 300 ms pass before the requests are counted.
    settle(300ms);
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/account/dictate")).size(), 1u) << "never sent twice";
    if (!GetParam().shown.empty()) {
        EXPECT_EQ(lastOverlay()["subtitle"], GetParam().shown);
    } else {
        EXPECT_FALSE(lastOverlay()["subtitle"].get<std::string>().empty());
    }
    // The session must survive a fault unless the case signs out: with signsOut false a session is
    // expected, with true none.
    EXPECT_EQ(state().account.session().has_value(), !GetParam().signsOut);
    // An upload records to a file, which the recorder logs as `start` with a path; a streamed
    // dictation logs `startStream`. Without such an event the path stays empty and the check for
    // the file fails.
    std::string path;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    EXPECT_TRUE(std::filesystem::exists(path)) << "the recording is kept";
    EXPECT_TRUE(host->insertedTexts.empty());
}

// A bare 503 gives a general text with the status in it, while the 500 has a "detail" in its body,
// which is shown in its place. The 401 is the one case that ends the session.
INSTANTIATE_TEST_SUITE_P(
    Faults, UploadFaultTest,
    ::testing::Values(UploadFaultCase{"service_error", {.status = 503}, "后端请求失败 (503)"},
                      UploadFaultCase{"service_detail", {.status = 500, .body = R"({"detail":"识别服务繁忙"})"},
                                      "识别服务繁忙"},
                      UploadFaultCase{"closed_without_reply", {.fault = tools::ConnectionFault::CloseWithoutReply}, ""},
                      UploadFaultCase{"signed_out", {.status = 401}, "登录已过期，请重新登录", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The service's silences end on the client's own limits, in virtual time.
TEST_F(DictationRoadTest, NoReadyWithinTenSecondsFailsTheStartWithTheTimeOutsText) {
    failTheStandbyOpening();
    // The pause of 60 s is far longer than the client's limit, so the start cannot be saved by a
    // late "ready".
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(60s)}});
    startSignedIn();
    const auto start = pressShortcut();
    // The microphone opens before the service is ready, so the state already says recording while
    // the press is still unanswered.
    waitFor([&] { return state().dictation.recording(); }, "the microphone");
    // 21 steps of 500 ms go half a second past the limit of 10 s.
    advance(10500ms, 500ms);
    waitForReply(start, "the failed start");
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_EQ(lastOverlay()["subtitle"], "timed out after 10000 ms");
}

TEST_F(DictationRoadTest, NoFinalWithin120SecondsEndsTheDictationWithTheTimeOutsText) {
    failTheStandbyOpening();
    // The start gets its "ready" as usual; only the result is withheld, for 600 s, well past the
    // limit of 120 s.
    service.scriptStream({.afterFinish = std::vector{tools::StreamStep::pause(600s)}});
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(1300ms, 100ms);
    const auto finish = pressShortcut();
    // The recording has ended and the session is still open, so the time that now passes is spent
    // waiting for the result.
    waitFor([&] { return state().dictation.processing() && state().dictation.streamSession(); },
            "the wait for the final");
    EXPECT_FALSE(finish->done) << "the finishing press is answered when the dictation ends";
    // 121 steps of one second, one more than the 120 s that the client allows.
    advance(121s, 1s);
    waitForReply(finish, "the finish's reply");
    EXPECT_FALSE(state().dictation.processing());
    EXPECT_EQ(lastOverlay()["state"], "error");
    EXPECT_EQ(lastOverlay()["subtitle"], "timed out after 120000 ms");
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_TRUE(host->insertedTexts.empty());
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// The session in force, as a re-read that gives it another expiry (none: no
// expiry known).
void expireSessionAt(controller::VoiceTypingHome& home, std::optional<base::Instant> expiresAt) {
    // Only the expiry is changed in a copy of the session, which then goes back as the answer of
    // an account read under the same access token. To the controller it is still the same login.
    // There must be a session, as the optional is dereferenced without asking.
    controller::AccountState& account = controller::VoiceTypingHomeTestAccess::state(home).account;
    AuthSession reread = *account.session();
    reread.expiresAt = expiresAt;
    account.overviewRead(account.session()->accessToken, reread);
}

// A start from the record key refreshes a session about to expire; a cancel
// during that refresh ends the start once the refresh is back.
TEST_F(DictationRoadTest, ACancelDuringTheStartsLoginRefreshEndsTheStart) {
    startSignedIn();
    // Account reads of the start-up are given time to finish, so they do not use up the reply
    // scripted below or upset the count.
    settle(300ms);
    // 30 s lie within the 60 s margin before the expiry, so the start has to refresh first.
    expireSessionAt(*home, clock.now() + 30s);
    // The reply's head is delayed by 600 ms, which leaves room for the cancel while the refresh is
    // on its way.
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 600ms});
    const std::size_t readsBefore = service.requestsTo(QStringLiteral("/v1/auth/me")).size();
    views.home()->keyboardActions.startRecording();
    // More reads than before the start mean that its refresh has gone out; the count alone would
    // include earlier ones.
    waitFor([&] { return service.requestsTo(QStringLiteral("/v1/auth/me")).size() > readsBefore; }, "the refresh");
    ASSERT_TRUE(state().dictation.voiceStartPending());
    // The cancel is answered at once, but the start ends only when the refresh is back, hence the
    // second wait.
    waitForReply(overlayAction("cancelRecording"), "the cancel");
    waitFor([&] { return !state().dictation.voiceStartPending(); }, "the start's end");
    settle(300ms);
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_FALSE(state().voicePromptIsError);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    // The login is checked before the microphone is opened, so a start cancelled here leaves no
    // trace in the recorder.
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 0);
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_TRUE(state().account.session().has_value()) << "the refresh kept the session";
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

// `left` is counted from the moment the session is changed and may be negative for one that has
// already run out. `refreshed` says whether the press has to renew it.
struct ShortcutExpiryCase {
    const char* name;
    std::optional<base::Microseconds> left;  // none: no expiry known
    bool refreshed;
};

void PrintTo(const ShortcutExpiryCase& c, std::ostream* out) { *out << c.name; }

class ShortcutLoginGateTest : public DictationRoadTest, public ::testing::WithParamInterface<ShortcutExpiryCase> {};

// The shortcut trusts a token until 60 s before its expiry; within that
// margin it hides the panel, refreshes, and records.
TEST_P(ShortcutLoginGateTest, RefreshesWithinTheSixtySecondMarginThenRecords) {
    startSignedIn();
    settle(300ms);
    const std::optional<base::Microseconds> left = GetParam().left;
    // The time left becomes an absolute expiry on the test's own clock, and only after the
    // start-up has settled, so the seconds of the case are not eaten up before the press.
    expireSessionAt(*home, left ? std::optional(clock.now() + *left) : std::nullopt);
    const std::size_t readsBefore = service.requestsTo(QStringLiteral("/v1/auth/me")).size();
    const std::size_t overlaysBefore = overlays().size();
    waitForReply(pressShortcut(), "the start");
    EXPECT_TRUE(state().dictation.recording()) << state().voicePrompt;
    // The account read keeps the token and its expiry, so the start's own
    // login gate reads once more within the margin.
    const std::size_t reads = service.requestsTo(QStringLiteral("/v1/auth/me")).size() - readsBefore;
    // Two reads are due within the margin, one by the shortcut and one by the start. At 61 s
    // neither of them finds the session close to its end, so there are none.
    EXPECT_EQ(reads, GetParam().refreshed ? 2u : 0u);
    ASSERT_GT(overlays().size(), overlaysBefore);
    // The number of overlays before the press is also the index of the first one after it. That
    // one tells the order: "hidden" if the refresh came first, "starting" if the start went
    // straight ahead. The assertion above makes sure that it exists.
    EXPECT_EQ(overlays()[overlaysBefore]["state"], GetParam().refreshed ? "hidden" : "starting");
    // Even an expired session is renewed without asking the user, so no login page is shown in any
    // of the cases.
    EXPECT_EQ(views.presentedCount(controller::ViewKind::authPage), 0);
}

// 61 s and 60 s stand on either side of the limit: exactly 60 s already belongs to the margin and
// refreshes. A session without a known expiry counts as valid, and one that ran out 5 s ago is
// treated like one about to.
INSTANTIATE_TEST_SUITE_P(Expiry, ShortcutLoginGateTest,
                         ::testing::Values(ShortcutExpiryCase{"no_expiry_known", std::nullopt, false},
                                           ShortcutExpiryCase{"in_61s", std::chrono::seconds(61), false},
                                           ShortcutExpiryCase{"in_60s", std::chrono::seconds(60), true},
                                           ShortcutExpiryCase{"expired", -std::chrono::seconds(5), true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing
