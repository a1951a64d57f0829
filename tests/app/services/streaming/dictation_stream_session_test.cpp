// Streaming dictation against the reference service: frames on the wire,
// events, failures of the connection and of the service, cancel.
#include "tests/app/services/service_client_fixture.h"

#include "app/services/client/api_exception.h"
#include "app/services/client/network_error.h"
#include "base/qt/detach.h"
#include "base/qt/with_timeout.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace orvane::app::testing {
namespace {

using tools::StreamFrame;
using tools::StreamScript;
using tools::StreamStep;
using Json = base::Json;

// Runs dictation sessions over real sockets against a scripted service and compares both ends: the
// frames the service received, and the response, transcripts or exception the client got. An
// opening completes once the service says ready; audio then flows from an AudioChunkStream,
// finish() or the end of the audio sends the finish message, and response() settles on a final
// event or a failure. A script has two step lists, played after the start and after the finish
// message, where nullopt keeps the default behaviour. Scripts must be set before the session
// opens.
struct Transcript {
    std::string text;
    TranscriptStage stage;
    bool operator==(const Transcript&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the same namespace as the type.
void PrintTo(const Transcript& t, std::ostream* out) {
    *out << t.text << (t.stage == TranscriptStage::final ? " (final)" : " (interim)");
}

// One frame as the service received it: "text:<json>" or "binary:<size>:<first byte>".
std::string describe(const StreamFrame& frame) {
    if (frame.kind == StreamFrame::Kind::Text) return "text:" + frame.head.toStdString();
    // An empty frame prints -1, which keeps it distinct from a frame that starts with a zero byte
    // and avoids indexing an empty array. The byte passes through char, which may be signed, so
    // test data should stay below 128 to print as written.
    return "binary:" + std::to_string(frame.size) + ":" + std::to_string(frame.head.isEmpty() ? -1 : int(frame.head[0]));
}

class StreamSession : public ServiceClientFixture {
public:
    // For tests that need a session the service has already declared ready. Tests that act during
    // the opening, or expect it to fail, hold the task from startStream instead.
    std::shared_ptr<DictationStreamSession> open(std::shared_ptr<AudioChunkStream> audio = nullptr,
                                                 std::optional<std::string> token = std::nullopt) {
        return run(startStream(std::move(audio), std::move(token)));
    }

    // QCoro tasks start running when they are created, so the opening is already under way when
    // this returns. That lets a test push audio or destroy something before the session is ready.
    QCoro::Task<std::shared_ptr<DictationStreamSession>> startStream(std::shared_ptr<AudioChunkStream> audio = nullptr,
                                                                     std::optional<std::string> token = std::nullopt) {
        DictationRequest request;
        request.profile.appName = "Notes";
        // The spaces are deliberate: the start message is expected to carry the trimmed "zh".
        request.settings.language = " zh ";
        // The choice depends on whether a token was passed, not on whether it is blank. A test can
        // therefore send blanks through to the client instead of getting the demo token.
        return client(token ? token : demoToken())
            .startDictationStream(std::move(audio), request, [this](const std::string& text, TranscriptStage stage) {
                transcripts.push_back({text, stage});
            });
    }

    // Looks at the latest connection only. The list is empty both when nobody has connected and
    // when a connection has sent nothing yet.
    std::vector<std::string> framesReceived() {
        std::vector<std::string> frames;
        const auto streams = service.streams();
        if (streams.empty()) return frames;
        for (const StreamFrame& frame : streams.back().received) frames.push_back(describe(frame));
        return frames;
    }

    // The start phase keeps its default, so the service still says ready and the session opens
    // normally.
    void scriptAfterFinish(std::vector<StreamStep> steps) { service.scriptStream({std::nullopt, std::move(steps)}); }
    // The steps replace the default ready message. A script that should let the session open must
    // send ready itself, and an empty one leaves the opening waiting.
    void scriptAfterStart(std::vector<StreamStep> steps) { service.scriptStream({std::move(steps), std::nullopt}); }

    // Turns true when `response` ends either way. Shared, since the waiter may
    // only be released after the test body, when the session goes.
    static std::shared_ptr<bool> watchSettling(QCoro::Task<DictationResponse> response) {
        // Every outcome sets the flag, including the exception that releases waiters when a
        // session is destroyed. A test that expects no settling must read the flag while it still
        // holds the session.
        auto settled = std::make_shared<bool>(false);
        [](QCoro::Task<DictationResponse> response, std::shared_ptr<bool> settled) -> QCoro::Task<> {
            try {
                co_await std::move(response);
            } catch (...) {
            }
            *settled = true;
        }(std::move(response), settled);
        return settled;
    }

    std::vector<Transcript> transcripts;
};

// Compared as raw text, so the order of the keys counts as well as their values.
const std::string kFinish = R"(text:{"type":"finish","process_text":false})";
// A frame of 9600 bytes that begins with zero. It is expected once, ahead of the first chunk that
// is not empty.
const std::string kLeadIn = "binary:9600:0";

TEST_F(StreamSession, FramesGoOutInOrderBehindOneLeadIn) {
    const auto audio = AudioChunkStream::create();
    // Not awaited yet: the chunks pushed next arrive before the service is ready, so the session
    // has to queue them and keep their order.
    auto opening = startStream(audio);
    QByteArray first(320, '\x01');
    audio->push(first);
    first.fill('\x09');  // the caller reuses its buffer; the queued copy must not change
    // An empty chunk produces no frame. The six frames counted below are start, lead-in, three
    // chunks and finish.
    audio->push(QByteArray());
    audio->push(QByteArray(640, '\x02'));
    const auto session = run(std::move(opening));
    EXPECT_TRUE(session->isOpen());
    audio->push(QByteArray(160, '\x03'));
    // Ending the audio also sends the finish message, so finish() is not called here.
    audio->end();
    const DictationResponse response = run(session->response());

    const std::vector<std::string> frames = framesReceived();
    ASSERT_EQ(frames.size(), 6u);
    // Drops the five characters of the "text:" prefix to leave the JSON.
    EXPECT_EQ(Json::parse(frames[0].substr(5)),
              Json::parse(R"({"type":"start","project_key":"duvur-odozu-vidaru","client_platform":"macos","mode":"dictate","app_context":"Notes","tone":"Natural","language":"zh","translate_to":"auto","selected_text":"","command":"","dictionary_json":"[]","process_text":false,"anonymous_device_id":"device-1","polish":true,"remove_fillers":true,"remove_repetition":true,"auto_format":true,"sample_rate":16000,"audio_format":"pcm"})"));
    // Key order matters to the service's logs; compare the text too.
    EXPECT_TRUE(frames[0].starts_with(R"(text:{"type":"start","project_key":"duvur-odozu-vidaru","client_platform")"));
    EXPECT_EQ(std::vector(frames.begin() + 1, frames.end()),
              (std::vector<std::string>{kLeadIn, "binary:320:1", "binary:640:2", "binary:160:3", kFinish}));

    const std::string transcript = service.settings().transcript.toStdString();
    EXPECT_EQ(response.outputText, transcript);
    EXPECT_EQ(response.provider, "mock");
    EXPECT_EQ(response.language, "zh");
    ASSERT_EQ(transcripts.size(), 3u);
    EXPECT_EQ(transcripts[0].stage, TranscriptStage::interim);
    // The same text is reported as final twice before the response completes, so a listener must
    // cope with a repeat and not append it again.
    EXPECT_EQ(transcripts[1], (Transcript{transcript, TranscriptStage::final}));
    EXPECT_EQ(transcripts[2], (Transcript{transcript, TranscriptStage::final}));
    // The session closes itself once it has its final response; no cancel or dispose is needed for
    // that.
    EXPECT_FALSE(session->isOpen());
}

TEST_F(StreamSession, UpgradeCarriesTheTrimmedTokenOrNone) {
    const std::string token = demoToken();
    auto session = open(nullptr, "  " + token + " ");
    EXPECT_EQ(service.streams().back().upgrade.header("Authorization").value_or("<absent>").toStdString(),
              "Bearer " + token);
    run(session->dispose());
    // Blanks trim to nothing, and the header is then left out altogether instead of being sent
    // with an empty token.
    session = open(nullptr, "   ");
    EXPECT_FALSE(service.streams().back().upgrade.header("Authorization").has_value());
}

TEST_F(StreamSession, EmptyAudioSendsNoLeadIn) {
    const auto audio = AudioChunkStream::create();
    const auto session = open(audio);
    audio->push(QByteArray());
    audio->end();
    run(session->response());
    // Just start and finish. The lead-in waits for the first chunk with data, so a recording
    // without any sends no audio frame.
    EXPECT_EQ(framesReceived().size(), 2u);
    EXPECT_EQ(framesReceived().back(), kFinish);
}

TEST_F(StreamSession, AudioEndingBeforeReadyFinishesRightAfterTheFlush) {
    const auto audio = AudioChunkStream::create();
    auto opening = startStream(audio);
    // Both the chunk and the end of the audio come before ready. The finish message has to wait
    // behind the queued audio, or the service would be told to stop before it had received the
    // speech.
    audio->push(QByteArray(32, '\x05'));
    audio->end();
    const auto session = run(std::move(opening));
    run(session->response());
    const auto frames = framesReceived();
    EXPECT_EQ(std::vector(frames.begin() + 1, frames.end()), (std::vector<std::string>{kLeadIn, "binary:32:5", kFinish}));
}

TEST_F(StreamSession, FinishIsSentOnceAndLaterAudioIsDropped) {
    // The service answers without closing, so it keeps reading; once the
    // client's own close has arrived, everything sent before it has too.
    scriptAfterFinish({StreamStep::send({{"type", "final"}, {"text", "好"}})});
    const auto audio = AudioChunkStream::create();
    const auto session = open(audio);
    audio->push(QByteArray(10, '\x01'));
    // Three things ask for the finish message here: this call, the end of the audio and the second
    // finish(). The first one sends it. The chunk starting with 2 is pushed afterwards and must
    // not reach the wire.
    session->finish();
    audio->push(QByteArray(10, '\x02'));
    audio->end();
    session->finish();
    run(session->response());
    run(session->dispose());
    pumpUntil([&] { return service.streams().back().clientClosed; });
    ASSERT_TRUE(service.streams().back().clientClosed);
    const auto frames = framesReceived();
    EXPECT_EQ(std::vector(frames.begin() + 1, frames.end()), (std::vector<std::string>{kLeadIn, "binary:10:1", kFinish}));
}

TEST_F(StreamSession, AttachingAudioTwiceOrAfterCloseIsRefused) {
    // Audio passed at the opening counts as the first attachment, so the next one is refused.
    const auto session = open(AudioChunkStream::create());
    EXPECT_THROW(session->attachAudio(AudioChunkStream::create()), StreamSessionStateError);
    // Opened without audio, this session has its one attachment still free, so the refusal below
    // comes from the cancel alone.
    const auto standby = open();
    run(standby->cancel());
    EXPECT_THROW(standby->attachAudio(AudioChunkStream::create()), StreamSessionStateError);
}

// ------------------------------------------------------------------ events

TEST_F(StreamSession, FinalResponseIsAssembledWithItsDefaults) {
    // Only two of these events produce transcripts. asr_open and the unknown type are passed over,
    // and the blank partial is not reported.
    scriptAfterFinish({StreamStep::send({{"type", "asr_open"}}), StreamStep::send({{"type", "partial"}, {"text", "  "}}),
                       StreamStep::send({{"type", "asr_complete"}, {"text", "段落"}}),
                       StreamStep::send({{"type", "mystery"}}),
                       StreamStep::send({{"type", "final"}, {"output_text", " "}, {"raw_transcript", "原始文本"},
                                         {"usage_quota", {{"limit_chars", 5}}}})});
    const auto session = open();
    session->finish();
    const DictationResponse response = run(session->response());
    // The final event's output_text is blank, so the listener is given raw_transcript instead. The
    // response follows a different rule and keeps the blank text.
    EXPECT_EQ(transcripts, (std::vector<Transcript>{{"段落", TranscriptStage::final},
                                                   {"原始文本", TranscriptStage::final}}));
    EXPECT_EQ(response.rawTranscript, "原始文本");
    EXPECT_EQ(response.outputText, " ");  // the final response keeps output_text even when blank
    // The event names neither a provider nor actions, so both take their defaults. The app context
    // comes from the request.
    EXPECT_EQ(response.provider, "stream");
    EXPECT_EQ(response.actions, std::vector<std::string>{"transcribed"});
    EXPECT_EQ(response.appContext, "Notes");
    EXPECT_EQ(response.usageQuota, std::nullopt);  // only inside "metadata"
}

TEST_F(StreamSession, FinalEventTextFillsBothTranscripts) {
    scriptAfterFinish({StreamStep::send({{"type", "final"}, {"text", "只有文本"}, {"provider", "p"},
                                         {"actions", {"a", "b"}}, {"metadata", {{"usage_quota", {{"limit_chars", 9}}}}}})});
    const auto session = open();
    session->finish();
    const DictationResponse response = run(session->response());
    // The event has neither raw_transcript nor output_text, so its plain text serves as both.
    EXPECT_EQ(response.rawTranscript, "只有文本");
    EXPECT_EQ(response.outputText, "只有文本");
    EXPECT_EQ(response.provider, "p");
    EXPECT_EQ(response.actions, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(response.usageQuota);
    EXPECT_EQ(response.usageQuota->limitChars, 9);
}

TEST_F(StreamSession, ServiceFailuresAfterReady) {
    struct Case {
        const char* name;
        std::vector<StreamStep> afterFinish;
        bool sendFinish;
        std::string message;
        std::optional<int> status;
    };
    // The error code decides the status: quota_exceeded gives 402, login_required and
    // token_project_mismatch give 401, and other codes or a bare close give none. Code and message
    // are trimmed before use, as the login case shows, and an error without a message gets the
    // general text.
    const Case cases[] = {
        {"quota", {StreamStep::send({{"type", "error"}, {"code", "quota_exceeded"}})}, true, "流式识别失败", 402},
        {"login", {StreamStep::send({{"type", "error"}, {"code", " login_required "}, {"message", " 请登录 "}})}, true,
         "请登录", 401},
        {"mismatch", {StreamStep::send({{"type", "error"}, {"code", "token_project_mismatch"}})}, true, "流式识别失败", 401},
        {"other", {StreamStep::send({{"type", "error"}, {"code", "boom"}, {"message", "服务繁忙"}})}, true, "服务繁忙",
         std::nullopt},
        {"early close", {StreamStep::close()}, true, "流式识别连接已关闭", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptAfterFinish(c.afterFinish);
        const auto session = open();
        session->finish();
        const auto error = failureOf<ApiException>(*this, session->response());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(error->statusCode(), c.status);
        // A failure ends the session as well as the response, so no separate close is needed
        // before the next case.
        EXPECT_FALSE(session->isOpen());
    }
}

TEST_F(StreamSession, AfterTheServiceCancelledAFinalStillCompletesAndTheCloseIsQuiet) {
    // A cancelled event from the service does not settle the response by itself. The final that
    // follows is still accepted, and the close after it raises no error.
    scriptAfterFinish({StreamStep::send({{"type", "cancelled"}}), StreamStep::send({{"type", "asr_close"}}),
                       StreamStep::send({{"type", "final"}, {"output_text", "仍然完成"}}), StreamStep::close()});
    const auto session = open();
    session->finish();
    EXPECT_EQ(run(session->response()).outputText, "仍然完成");
    EXPECT_FALSE(session->isOpen());

    scriptAfterFinish({StreamStep::send({{"type", "cancelled"}}), StreamStep::close()});
    const auto closed = open();
    closed->finish();
    // Watched instead of awaited, because this response is expected to stay pending and waiting
    // for it directly would not end.
    const auto settled = watchSettling(closed->response());
    // ready and cancelled make two messages. The close that follows is not a message to count, so
    // the fixed pause gives it time to arrive.
    pumpUntil([&] { return service.streams().back().sent.size() >= 2; });
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(*settled);  // closed by the service: its end reports nothing
}

TEST_F(StreamSession, AsrCloseFailsOnlyBeforeTheFinishMessage) {
    // The pause keeps asr_close from arriving together with ready. The opening completes first,
    // and the failure then reaches response() instead of startStream.
    scriptAfterStart({StreamStep::send({{"type", "ready"}}), StreamStep::pause(std::chrono::milliseconds(50)),
                      StreamStep::send({{"type", "asr_close"}})});
    auto session = open();
    auto error = failureOf<ApiException>(*this, session->response());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "识别服务连接已失效，请重新开始");

    // After the finish message the same event is part of a normal ending, so it is passed over and
    // the final still completes the response.
    scriptAfterFinish({StreamStep::send({{"type", "asr_close"}}), StreamStep::send({{"type", "final"}, {"text", "好"}})});
    session = open();
    session->finish();
    EXPECT_EQ(run(session->response()).outputText, "好");
}

TEST_F(StreamSession, ErrorOrCloseBeforeReadyFailTheOpening) {
    scriptAfterStart({StreamStep::send({{"type", "error"}, {"code", "quota_exceeded"}, {"message", "额度已用完"}})});
    // Before ready there is no session to ask for a response, so the failure comes out of the
    // opening task. It keeps the same mapping from code to status.
    auto error = failureOf<ApiException>(*this, startStream());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "额度已用完");
    EXPECT_EQ(error->statusCode(), 402);

    scriptAfterStart({StreamStep::close()});
    error = failureOf<ApiException>(*this, startStream());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "流式识别连接已关闭");
}

TEST_F(StreamSession, ATextFrameThatIsNotJsonIsReportedAndIgnored) {
    std::vector<std::string> reported;
    // Declared after `reported`, so the hook is removed before the vector it writes to is
    // destroyed. It has to be in place before the session opens, since the bad frames arrive ahead
    // of ready.
    const base::ScopedDetachedExceptionHook hook([&reported](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    // Well-formed JSON, but 60000 arrays deep. A recursive parser could exhaust the stack on it,
    // so it has to be rejected by depth and not by syntax.
    const std::string deep = R"({"type":"final","text":)" + std::string(60000, '[') + std::string(60000, ']') + "}";
    scriptAfterStart({StreamStep::sendText("not json {"), StreamStep::sendText(deep), StreamStep::send(Json::array({1})),
                      StreamStep::send({{"type", "ready"}})});
    const auto session = open();
    EXPECT_TRUE(session->isOpen());
    // Three odd frames but two reports: the array parses as JSON and is ignored silently, whereas
    // the broken and the over-deep text are reported.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[1].find("nested deeper than 256 levels"), std::string::npos) << reported[1];
    session->finish();
    EXPECT_FALSE(run(session->response()).outputText.empty());
}

TEST_F(StreamSession, CancelTellsTheServiceAndTheResponseNeverCompletes) {
    const auto audio = AudioChunkStream::create();
    auto session = open(audio);
    // The waiter is attached before the cancel, so this covers a caller that was already waiting
    // when the session was cancelled.
    const auto settled = watchSettling(session->response());
    run(session->cancel());
    audio->push(QByteArray(10, '\x01'));
    // Waits for ready and the service's cancelled reply. The fixed pause after it leaves time for
    // a wrong late completion to show itself.
    pumpUntil([&] { return service.streams().back().sent.size() >= 2; });
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(*settled);
    EXPECT_FALSE(session->isOpen());
    // The chunk pushed after the cancel would be the last frame here if it had been sent.
    EXPECT_EQ(framesReceived().back(), R"(text:{"type":"cancel"})");
    EXPECT_EQ(service.streams().back().sent.back().at("type"), "cancelled");
    EXPECT_THROW(session->attachAudio(AudioChunkStream::create()), StreamSessionStateError);
}

TEST_F(StreamSession, ADroppedSessionReleasesItsWaiters) {
    auto session = open();
    // Three states: empty while still waiting, false if a response arrived, true if the wait was
    // abandoned.
    std::optional<bool> abandoned;
    [](QCoro::Task<DictationResponse> response, std::optional<bool>& abandoned) -> QCoro::Task<> {
        try {
            co_await std::move(response);
            abandoned = false;
        } catch (const base::PromiseAbandoned&) {
            abandoned = true;
        }
    }(session->response(), abandoned);
    // A cancelled response does not complete, so its waiter would stay suspended for good.
    // Destroying the session breaks the promise, which resumes the waiter with PromiseAbandoned
    // and lets its coroutine end.
    run(session->cancel());
    session.reset();
    pumpUntil([&] { return abandoned.has_value(); });
    EXPECT_EQ(abandoned, true);
}

// -------------------------------------------------------------- connection

TEST_F(StreamSession, AClosedPortAndARefusedUpgradeAreDifferentFailures) {
    // The probe is destroyed when the lambda returns, which leaves a port number that nothing
    // listens on.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    DictationApiClient nowhere("http://127.0.0.1:" + std::to_string(closedPort), "tok", "d", network, scheduler);
    const auto refused = failureOf<ApiException>(*this, nowhere.startDictationStream(nullptr, {}, {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "识别服务连接失败，请确认本机或内网后端已启动");
    EXPECT_EQ(refused->statusCode(), std::nullopt);

    // Here the service is reachable but answers the upgrade with 401. The failure keeps its own
    // type and names the status, so a caller can tell a rejected login from a service that is not
    // running.
    service.refuseNextStreamUpgrade(401);
    const auto upgrade = failureOf<WebSocketUpgradeRefused>(*this, startStream());
    ASSERT_TRUE(upgrade);
    EXPECT_NE(std::string(upgrade->what()).find("401"), std::string::npos) << upgrade->what();
}

// The scheduler is lent for the opening: its owner may quit while the socket
// connects (a standby session at the end of a run), and the connection then
// ends unused instead of scheduling on a scheduler that is gone.
TEST_F(StreamSession, ASchedulerThatGoesWhileTheSocketConnectsEndsTheSessionUnused) {
    base::VirtualClock ownersClock;
    auto ownersScheduler = std::make_unique<base::VirtualScheduler>(ownersClock);
    // Given a scheduler separate from the fixture's, so it can be destroyed in mid-opening while
    // the fixture goes on driving the event loop.
    DictationApiClient owners(baseUrl, demoToken(), "device-1", network, *ownersScheduler);
    auto opening = owners.startDictationStream(nullptr, {}, {});  // runs up to the socket's connection
    ownersScheduler.reset();
    EXPECT_TRUE(failureOf<StreamSessionAbandoned>(*this, std::move(opening)));
    // The socket may still finish connecting after the scheduler is gone. What matters is that the
    // client then closes it without sending anything.
    pumpUntil([&] { return !service.streams().empty() && service.streams().back().clientClosed; });
    ASSERT_EQ(service.streams().size(), 1u);
    EXPECT_TRUE(service.streams().back().clientClosed);
    EXPECT_EQ(framesReceived(), std::vector<std::string>{}) << "no start message";
}

TEST_F(StreamSession, NoConnectionWithinTenSeconds) {
    QTcpServer silent;  // accepts and never answers the upgrade
    // The TCP connection itself succeeds, so the error comes from the missing upgrade answer and
    // not from a refused port.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    DictationApiClient stalled("http://127.0.0.1:" + std::to_string(silent.serverPort()), "tok", "d", network,
                               scheduler);
    const auto started = clock.steadyNow();
    const auto error = failureOf<ApiException>(*this, stalled.startDictationStream(nullptr, {}, {}), 100.0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "识别服务连接超时，请稍后重试");
    // Only a lower bound is checked, since the clock may move past the limit before the failure is
    // seen.
    EXPECT_GE(clock.steadyNow() - started, DictationStreamSession::kConnectLimit);
}

TEST_F(StreamSession, NoReadyWithinTenSeconds) {
    // An empty start script accepts the upgrade and then stays silent, so the connection limit is
    // met and the separate limit for ready applies.
    scriptAfterStart({});
    const auto started = clock.steadyNow();
    // This limit surfaces as the plain timeout type, unlike the connection limit, which is
    // reported as an ApiException with a message.
    EXPECT_TRUE(failureOf<base::TimeoutError>(*this, startStream(), 100.0));
    EXPECT_GE(clock.steadyNow() - started, DictationStreamSession::kReadyLimit);
    // Giving up must also close the socket, or the service would be left with a connection nobody
    // uses.
    pumpUntil([&] { return service.streams().back().clientClosed; });
    EXPECT_TRUE(service.streams().back().clientClosed);
}

TEST_F(StreamSession, AnAudioErrorFailsTheResponse) {
    const auto audio = AudioChunkStream::create();
    const auto session = open(audio);
    // The stream's error reaches the response with its own type. A caller can therefore tell a
    // microphone failure from one reported by the service.
    audio->fail(std::make_exception_ptr(std::runtime_error("microphone unplugged")));
    EXPECT_TRUE(failureOf<std::runtime_error>(*this, session->response()));
}

}  // namespace
}  // namespace orvane::app::testing
