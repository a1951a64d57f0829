// The standby session under virtual time, with real sessions opened against
// the reference service (and against a closed port for failures).
#include "tests/app/services/service_client_fixture.h"

#include "app/services/streaming/dictation_stream_prewarmer.h"

#include <QTcpServer>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using tools::StreamStep;
using SessionPointer = DictationStreamPrewarmer::SessionPointer;

// Keeps one standby dictation session ready and checks when it is handed over, cancelled or held
// back. A test calls ensure() with a key and an opener, then take() with a key to claim the
// session and attach a transcript callback. The openers count their calls in a shared counter,
// which tells a reused standby from a second opening. Age and back-off limits are crossed by
// advancing the virtual scheduler, while socket traffic is real and has to be pumped for. Teardown
// disposes the prewarmer before the base fixture goes.
class Prewarmer : public ServiceClientFixture {
public:
    void SetUp() override {
        ServiceClientFixture::SetUp();
        // Port 0 lets the system choose a free port. The probe stops listening when it leaves
        // scope, so the remembered number has no listener behind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }

    void TearDown() override {
        // A standby may still hold an open socket to the service, so disposal has to finish while
        // the base fixture is up.
        run(prewarmer.dispose());
        ServiceClientFixture::TearDown();
    }

    // Opens real sessions on the reference service and counts the attempts.
    DictationStreamPrewarmer::Opener working() {
        // A plain lambda, not a coroutine: the count rises as soon as the opener is called,
        // whether or not the opening succeeds later.
        return [this](TranscriptCallback onTranscript) {
            ++openings;
            return client(demoToken()).startDictationStream(nullptr, {}, std::move(onTranscript));
        };
    }

    // Fails fast: nothing listens there.
    DictationStreamPrewarmer::Opener failing() {
        return [this](TranscriptCallback onTranscript) {
            ++openings;
            return DictationApiClient("http://127.0.0.1:" + std::to_string(closedPort), "tok", "d", network, scheduler)
                .startDictationStream(nullptr, {}, std::move(onTranscript));
        };
    }

    // A null result means there was no usable standby under this key. Transcripts that arrive
    // after the handover are collected in `taken`.
    SessionPointer take(const std::string& key) {
        return run(prewarmer.take(key, [this](const std::string& text, TranscriptStage) { taken.push_back(text); }));
    }

    // The cancel message crosses a real socket, so it may arrive after the call that caused it has
    // returned. The condition is evaluated once more after the wait, so a timeout becomes a false
    // result. The emptiness checks protect back() until a stream and a frame exist.
    bool lastStreamCancelled() {
        const auto cancelled = [&] {
            const auto streams = service.streams();
            return !streams.empty() && !streams.back().received.empty() &&
                   streams.back().received.back().head == R"({"type":"cancel"})";
        };
        pumpUntil(cancelled, 1.0, 5s);
        return cancelled();
    }

    quint16 closedPort = 0;
    int openings = 0;
    std::vector<std::string> taken;
    DictationStreamPrewarmer prewarmer{clock};
};

TEST_F(Prewarmer, HandsOverTheStandbyUntil240Seconds) {
    run(prewarmer.ensure("k", working()));
    scheduler.advanceBy(239s);
    const SessionPointer session = take("k");
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isOpen());
    // Finishing the session and reading its text proves that the handed-over connection still
    // works, beyond merely reporting itself open.
    session->finish();
    EXPECT_FALSE(run(session->response()).outputText.empty());
    EXPECT_EQ(openings, 1);

    run(prewarmer.ensure("k", working()));
    // The limit is exclusive: at exactly 240 s the standby is refused and cancelled, while 239 s
    // was still accepted.
    scheduler.advanceBy(240s);
    EXPECT_FALSE(take("k"));
    EXPECT_TRUE(lastStreamCancelled());
}

TEST_F(Prewarmer, AnotherKeyCancelsTheStandby) {
    run(prewarmer.ensure("a", working()));
    EXPECT_FALSE(take("b"));
    EXPECT_TRUE(lastStreamCancelled());
    // Dropping a standby for another key is not a failure, so this opens at once without a
    // back-off.
    run(prewarmer.ensure("b", working()));
    EXPECT_EQ(openings, 2);
    EXPECT_TRUE(take("b"));
}

TEST_F(Prewarmer, RepeatedEnsureWhileOpeningOpensOnce) {
    bool firstDone = false;
    // The task and the flag are parameters, not captures. The closure is destroyed at the end of
    // this statement while the coroutine may still be suspended, and captures would then dangle.
    [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(prewarmer.ensure("k", working()), firstDone);
    run(prewarmer.ensure("k", working()));
    pumpUntil([&] { return firstDone; });
    EXPECT_TRUE(firstDone);
    // The three calls meet three states: nothing yet, an opening under way, and a standby that is
    // ready. Only the first may reach the opener.
    run(prewarmer.ensure("k", working()));
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(service.streams().size(), 1u);
}

TEST_F(Prewarmer, TranscriptsReachTheCallerOnlyAfterTake) {
    service.scriptStream({std::vector{StreamStep::send({{"type", "ready"}}),
                                      StreamStep::send({{"type", "partial"}, {"text", "早到的"}})},
                          std::vector{StreamStep::send({{"type", "final_segment"}, {"text", "之后的"}}),
                                      StreamStep::send({{"type", "final"}, {"text", "之后的"}})}});
    run(prewarmer.ensure("k", working()));
    // Lets the early partial arrive while the session is unclaimed. Without the pause it could
    // come after the take and be delivered rightly.
    pumpFor(50ms);
    const SessionPointer session = take("k");
    ASSERT_TRUE(session);
    session->finish();
    run(session->response());
    EXPECT_EQ(taken, std::vector<std::string>{"之后的"});
}

TEST_F(Prewarmer, FailuresBackOffFiveFifteenThirtyThenSixty) {
    const std::chrono::seconds expectedWaits[] = {5s, 15s, 30s, 60s, 60s};
    int attempts = 0;
    for (const auto wait : expectedWaits) {
        run(prewarmer.ensure("k", failing()));
        EXPECT_EQ(openings, ++attempts);
        // Each wait is probed 100 ms before its end. That refused call must not extend the wait
        // either, since the next round expects to open after just the remaining 100 ms.
        scheduler.advanceBy(wait - 100ms);
        run(prewarmer.ensure("k", failing()));
        EXPECT_EQ(openings, attempts) << "opened again before " << wait.count() << " s";
        scheduler.advanceBy(100ms);
    }

    // A successful take starts the count again.
    run(prewarmer.ensure("k", working()));
    ASSERT_TRUE(take("k"));
    run(prewarmer.ensure("k", failing()));
    // Read after the failed attempt, so the one further opening is the retry. It comes after 5 s,
    // not 60 s, which shows that the take reset the sequence.
    const int before = openings;
    scheduler.advanceBy(5s);
    run(prewarmer.ensure("k", failing()));
    EXPECT_EQ(openings, before + 1);
}

TEST_F(Prewarmer, AStandbyClosedByTheServiceCountsAsAFailure) {
    service.scriptStream({std::vector{StreamStep::send({{"type", "ready"}}), StreamStep::pause(30ms), StreamStep::close()},
                          std::nullopt});
    run(prewarmer.ensure("k", working()));
    pumpFor(300ms);  // the service closes the idle socket after 30 ms
    EXPECT_FALSE(take("k"));  // the standby ended unclaimed
    // The lost standby starts the same 5 s wait as a failed opening, so this call does not reach
    // the opener. The empty take above does not reset the wait.
    run(prewarmer.ensure("k", working()));
    EXPECT_EQ(openings, 1);
    scheduler.advanceBy(5s);
    run(prewarmer.ensure("k", working()));
    EXPECT_EQ(openings, 2);
}

TEST_F(Prewarmer, DisposeWhileOpeningCancelsTheSessionOnceOpen) {
    bool ensured = false;
    [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(prewarmer.ensure("k", working()), ensured);
    // Disposal arrives in mid-opening and does not return before that opening is over, so
    // `ensured` already holds on the next line.
    run(prewarmer.dispose());
    EXPECT_TRUE(ensured);
    EXPECT_TRUE(lastStreamCancelled());
    // After disposal ensure() does nothing: the count stays at 1 and there is no standby to take.
    run(prewarmer.ensure("k", working()));
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(take("k"));
}

}  // namespace
}  // namespace orvane::app::testing
