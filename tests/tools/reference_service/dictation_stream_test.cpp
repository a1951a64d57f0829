// The streaming dictation WebSocket: the default flow, scripted event
// sequences, refusals of the upgrade, and what the service records.
#include "tests/tools/reference_service/service_fixture.h"

namespace orvane::tools::testing {
namespace {

// The message most tests open with. The first test compares the recorded frame with this whole
// object, and the quota test relies on its device id, so a change here reaches both.
Json startMessage() {
    return Json{{"type", "start"},        {"project_key", "duvur-odozu-vidaru"}, {"client_platform", "macos"},
                {"mode", "dictate"},      {"app_context", "Notes"},              {"tone", "neutral"},
                {"language", "zh"},       {"translate_to", "auto"},              {"selected_text", ""},
                {"command", ""},          {"dictionary_json", "[]"},             {"process_text", true},
                {"anonymous_device_id", "dev-s"}, {"polish", true}, {"remove_fillers", true},
                {"remove_repetition", false}, {"auto_format", true}, {"sample_rate", 16000}, {"audio_format", "pcm"}};
}

class DictationStreamTest : public ServiceFixture {
protected:
    // Keeps the host and port of the running service and swaps the scheme and path. It reads the
    // service, so it must be called before a test destroys it.
    QUrl streamUrl() const {
        QUrl url = service->baseUrl();
        url.setScheme("ws");
        url.setPath("/v1/account/dictate/stream");
        return url;
    }
};

TEST_F(DictationStreamTest, StartReadyFramesFinishFinalAndEveryFrameRecorded) {
    // Six characters long, which is where the used_chars value of 6 below comes from; the partial
    // event carries the first three.
    service->settings().transcript = QStringLiteral("流式识别结果");
    StreamClient stream;
    ASSERT_TRUE(stream.open(streamUrl(), demoToken())) << stream.errorString().toStdString();
    stream.sendJson(startMessage());
    ASSERT_TRUE(stream.waitForEvent("ready"));

    // The two binary frames hold 9600 + 3200 = 12800 bytes. At 16000 samples a second and two
    // bytes a sample that is 6400 samples, the 400 ms expected in duration_ms.
    const QByteArray leadIn(9600, '\0');
    QByteArray speech(3200, '\0');
    // Two non-zero bytes at the front let the record checks tell this frame from the silent one
    // before it.
    speech[0] = '\x7f';
    speech[1] = '\x10';
    stream.sendBinary(leadIn);
    stream.sendBinary(speech);
    stream.sendJson(Json{{"type", "finish"}, {"process_text", true}});
    ASSERT_TRUE(stream.waitForEvent("final"));
    ASSERT_TRUE(stream.waitForClose());

    EXPECT_EQ(stream.eventTypes(), (std::vector<std::string>{"ready", "partial", "final_segment", "final"}));
    const Json& final = stream.events().back();
    EXPECT_EQ(final.at("raw_transcript"), "流式识别结果");
    EXPECT_EQ(final.at("output_text"), "流式识别结果");
    EXPECT_EQ(final.at("provider"), "mock");
    EXPECT_EQ(final.at("duration_ms"), 400);
    EXPECT_EQ(final.at("metadata").at("usage_quota").at("used_chars"), 6);
    EXPECT_EQ(stream.events()[1].at("text"), "流式识");

    const auto records = service->streams();
    ASSERT_EQ(records.size(), 1u);
    const StreamRecord& record = records[0];
    EXPECT_TRUE(record.upgrade.header("Authorization")->startsWith("Bearer "));
    // The start message, two audio frames and the finish message, in the order they were sent.
    ASSERT_EQ(record.received.size(), 4u);
    EXPECT_EQ(record.received[0].kind, StreamFrame::Kind::Text);
    EXPECT_EQ(Json::parse(record.received[0].head.toStdString()), startMessage());
    EXPECT_EQ(record.received[1].kind, StreamFrame::Kind::Binary);
    EXPECT_EQ(record.received[1].size, 9600);
    // For a binary frame the record holds the full size but just the first 64 bytes. The start
    // message, though longer than that, is still whole enough to parse as JSON.
    EXPECT_EQ(record.received[1].head, QByteArray(64, '\0'));
    EXPECT_EQ(record.received[2].size, 3200);
    EXPECT_TRUE(record.received[2].head.startsWith("\x7f\x10"));
    EXPECT_EQ(record.received[3].kind, StreamFrame::Kind::Text);
    EXPECT_EQ(record.sent.size(), 4u);
    EXPECT_FALSE(record.clientClosed) << "the service closed after the final event";
    // The upgrade is also logged as an ordinary request, besides its stream record.
    EXPECT_EQ(service->requestsTo("/v1/account/dictate/stream").size(), 1u);
}

TEST_F(DictationStreamTest, ScriptedSequencesRunInOrderWithTheirPauses) {
    // These steps replace the default ones, so whatever the default flow does by itself, such as
    // the partial events and the close after the final event, has to be written into a script that
    // wants it.
    StreamScript script;
    script.afterStart = std::vector{StreamStep::send(Json{{"type", "ready"}}), StreamStep::pause(200ms),
                                    StreamStep::send(Json{{"type", "asr_close"}})};
    script.afterFinish = std::vector{StreamStep::send(Json{{"type", "final"}, {"output_text", ""}, {"raw_transcript", "raw"}})};
    service->scriptStream(script);

    StreamClient stream;
    ASSERT_TRUE(stream.open(streamUrl(), std::nullopt));
    stream.sendJson(startMessage());
    ASSERT_TRUE(stream.waitForEvent("ready"));
    // Holds as long as this check runs within the 200 ms pause; a much shorter pause could let
    // asr_close in before the count is taken.
    EXPECT_EQ(stream.events().size(), 1u) << "asr_close waits for its pause";
    ASSERT_TRUE(stream.waitForEvent("asr_close"));
    stream.sendJson(Json{{"type", "finish"}, {"process_text", false}});
    ASSERT_TRUE(stream.waitForEvent("final"));
    EXPECT_EQ(stream.events().back().at("raw_transcript"), "raw");
    EXPECT_FALSE(stream.closed()) << "the script holds no close step";

    StreamClient next;  // the next stream has the defaults again
    ASSERT_TRUE(next.open(streamUrl(), std::nullopt));
    next.sendJson(startMessage());
    ASSERT_TRUE(next.waitForEvent("ready"));
}

TEST_F(DictationStreamTest, ErrorBeforeReadyAndAServiceCloseCanBeScripted) {
    // No afterFinish is set because the scripted close ends the stream before the client would
    // send a finish message.
    StreamScript quota;
    quota.afterStart = std::vector{StreamStep::send(Json{{"type", "error"}, {"code", "quota_exceeded"}}),
                                   StreamStep::close(QWebSocketProtocol::CloseCodeBadOperation)};
    service->scriptStream(quota);
    StreamClient stream;
    ASSERT_TRUE(stream.open(streamUrl(), std::nullopt));
    stream.sendJson(startMessage());
    ASSERT_TRUE(stream.waitForClose());
    EXPECT_EQ(stream.eventTypes(), std::vector<std::string>{"error"});
    // The scripted code must reach the client unchanged, so a client's handling of a particular
    // close code can be tested this way.
    EXPECT_EQ(stream.socket().closeCode(), QWebSocketProtocol::CloseCodeBadOperation);
}

TEST_F(DictationStreamTest, ExhaustedQuotaFailsTheStartWithQuotaExceeded) {
    // The account key is "device:" followed by the anonymous_device_id of startMessage(). It
    // applies here because the stream is opened without a token.
    service->api().accounts().setUsedChars("device:dev-s", 1000);
    StreamClient stream;
    // The upgrade itself succeeds even with the quota used up: the device id arrives with the
    // start message, so the refusal can come no earlier than that and takes the form of an event.
    ASSERT_TRUE(stream.open(streamUrl(), std::nullopt));
    stream.sendJson(startMessage());
    ASSERT_TRUE(stream.waitForClose());
    ASSERT_EQ(stream.events().size(), 1u);
    EXPECT_EQ(stream.events()[0].at("code"), "quota_exceeded");
}

TEST_F(DictationStreamTest, CancelPingsAndAudioBeforeStart) {
    StreamClient stream;
    ASSERT_TRUE(stream.open(streamUrl(), std::nullopt));
    stream.sendJson(startMessage());
    ASSERT_TRUE(stream.waitForEvent("ready"));
    // Two kinds of ping are checked. The WebSocket control frame is answered by a control pong,
    // seen through the socket's signal, and the JSON message by a "pong" event. The event list
    // below holds one pong, so the control frame adds none.
    bool ponged = false;
    QObject::connect(&stream.socket(), &QWebSocket::pong, &stream.socket(), [&] { ponged = true; });
    stream.socket().ping("keep-alive");
    stream.sendJson(Json{{"type", "ping"}});
    EXPECT_TRUE(waitUntil([&] { return ponged; }));
    ASSERT_TRUE(stream.waitForEvent("pong"));
    stream.sendJson(Json{{"type", "cancel"}});
    ASSERT_TRUE(stream.waitForClose());
    EXPECT_EQ(stream.eventTypes(), (std::vector<std::string>{"ready", "pong", "cancelled"}));

    StreamClient early;
    ASSERT_TRUE(early.open(streamUrl(), std::nullopt));
    // Audio with no start message before it is answered with an error event and a close, not
    // dropped silently.
    early.sendBinary(QByteArray(10, '\1'));
    ASSERT_TRUE(early.waitForClose());
    EXPECT_EQ(early.events().at(0).at("code"), "bad_request");
}

// A refused upgrade reaches the client as an HTTP answer on a connection that
// was made, unlike a port where nothing listens.
TEST_F(DictationStreamTest, RefusedUpgradeIsAnHttp401NotARefusedConnection) {
    service->refuseNextStreamUpgrade(401);
    StreamClient refused;
    EXPECT_FALSE(refused.open(streamUrl(), demoToken()));
    EXPECT_TRUE(refused.errorString().contains("401")) << refused.errorString().toStdString();
    // Qt reports the refused handshake as ConnectionRefusedError and, when the
    // service's close arrives before the client stops waiting, as
    // RemoteHostClosedError: the code alone cannot tell a refusal from a dead
    // port, which is why the session checks that its request went out.
    ASSERT_TRUE(refused.error().has_value());
    EXPECT_EQ(service->requestsTo("/v1/account/dictate/stream").size(), 1u) << "the handshake reached the service";
    // A refused upgrade is logged as a request but leaves no stream record, so the two lists
    // differ in length here.
    EXPECT_TRUE(service->streams().empty());

    StreamClient forged;
    // An unknown token is refused, although other tests connect with no token at all: leaving it
    // out and getting it wrong are different cases.
    EXPECT_FALSE(forged.open(streamUrl(), QString("forged-token")));
    EXPECT_TRUE(forged.errorString().contains("401")) << forged.errorString().toStdString();

    // Copied first, since streamUrl() needs the service that the next line destroys.
    QUrl nowhere = streamUrl();
    service.reset();  // nothing listens on the port any more
    StreamClient unreachable;
    EXPECT_FALSE(unreachable.open(nowhere, std::nullopt));
    EXPECT_EQ(unreachable.error(), QAbstractSocket::ConnectionRefusedError);
    // The error code above may also appear for a refused handshake, so the missing 401 in the text
    // is what separates the two cases.
    EXPECT_FALSE(unreachable.errorString().contains("401"));
}

// A held upgrade is recorded and leaves its client connecting until the
// release serves it as any other; a client that gave up meanwhile is recorded
// as having closed.
TEST_F(DictationStreamTest, AHeldUpgradeLeavesItsClientConnectingUntilReleased) {
    service->holdStreamUpgrades();
    StreamClient leaving;
    leaving.startOpening(streamUrl(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return service->heldStreamUpgrades() == 1; }));
    leaving.socket().abort();
    // The service has to notice the departure by itself, with no release. Waiting for zero also
    // makes the next wait for one count the second client and not the first.
    ASSERT_TRUE(waitUntil([&] { return service->heldStreamUpgrades() == 0; }));
    StreamClient waiting;
    waiting.startOpening(streamUrl(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return service->heldStreamUpgrades() == 1; }));
    EXPECT_EQ(waiting.socket().state(), QAbstractSocket::ConnectingState);
    // Both upgrades are on record before either has been served.
    EXPECT_EQ(service->streams().size(), 2u);

    service->releaseStreamUpgrades();
    ASSERT_TRUE(waitUntil([&] { return waiting.socket().state() == QAbstractSocket::ConnectedState; }));
    waiting.sendJson(startMessage());
    EXPECT_TRUE(waiting.waitForEvent("ready"));
    const auto records = service->streams();
    ASSERT_EQ(records.size(), 2u);
    // Records stand in order of arrival, so the client that left is first and keeps its entry
    // although it never sent a frame.
    EXPECT_TRUE(records[0].clientClosed);
    EXPECT_TRUE(records[0].received.empty());
    EXPECT_EQ(records[1].received.size(), 1u);
    StreamClient later;
    EXPECT_TRUE(later.open(streamUrl(), std::nullopt)) << "released: no longer held";
}

TEST_F(DictationStreamTest, UpgradeElsewhereIsNotFound) {
    QUrl url = streamUrl();
    url.setPath("/v1/other");
    StreamClient stream;
    // No token is sent, so the 404 comes from the path alone.
    EXPECT_FALSE(stream.open(url, std::nullopt));
    EXPECT_TRUE(stream.errorString().contains("404")) << stream.errorString().toStdString();
}

}  // namespace
}  // namespace orvane::tools::testing

namespace orvane::tools::testing {
namespace {

// Tests let the service go while clients are still connected; that must
// close them, not crash or leak.
TEST(ReferenceServiceLifetime, StoppingWithOpenStreamsAndPendingRepliesClosesThem) {
    auto service = std::make_unique<ReferenceService>();
    const auto started = service->start();
    ASSERT_TRUE(started.baseUrl);
    QUrl url = *started.baseUrl;
    url.setScheme("ws");
    url.setPath(kDictationStreamPath);
    StreamClient stream;
    ASSERT_TRUE(stream.open(url, std::nullopt));
    // A start message with nothing but its type is enough to get the ready event.
    stream.sendJson(Json{{"type", "start"}});
    ASSERT_TRUE(stream.waitForEvent("ready"));

    ScriptedReply slow;
    // Long enough that the reply is still owed when the service is destroyed below.
    slow.headDelay = 5s;
    service->scriptReply("/health", slow);
    QNetworkAccessManager network;
    QNetworkReply* pending = network.get(QNetworkRequest(QUrl(started.baseUrl->toString() + "/health")));
    // Without this wait the service could go before the request reached it, and the test would
    // show a failed connection instead of an abandoned reply.
    ASSERT_TRUE(waitUntil([&] { return service->requestsTo("/health").size() == 1; }));

    // Destroyed with one stream open and one reply outstanding; both clients must then see an end
    // instead of waiting for ever.
    service.reset();
    EXPECT_TRUE(stream.waitForClose());
    EXPECT_TRUE(waitUntil([&] { return pending->isFinished(); }));
    EXPECT_NE(pending->error(), QNetworkReply::NoError);
    // The caller owns the reply, and it is deleted after the last look at its error.
    delete pending;
}

}  // namespace
}  // namespace orvane::tools::testing
