// The controller's decode job on the manual engine queue: what it decodes,
// when its result is dropped, and how the result reaches the main thread.
#include "macos/DizadUzazar/schemes/composition_decode_job.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/manual_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "tests/support/input_method/fake_pinyin_engine.h"
#include "tests/support/input_method/recording_diagnostics.h"

namespace orvane::ime {
namespace {

using namespace std::chrono_literals;
using testing::FakePinyinEngine;

// Three steps are driven by hand: submit() queues a job, queue.runAll() runs the decode, and
// mainThread.pump() runs the posted delivery. A test can therefore check the state between any two
// of them.
class CompositionDecodeJobTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test decodes on an unprepared
    // engine.
    void SetUp() override {
        ASSERT_TRUE(engine.prepare());
        ASSERT_TRUE(engine.prepareSpelling(engine.syllableWeights()));
    }

    // Submits a decode of `buffer` whose result lands in `delivered`.
    void submit(const std::string& buffer, const std::string& chosenText = "", int limit = 90,
                engine::CandidateFilter displayFilter = {}) {
        // The callback captures the fixture and appends to `delivered`, so the size of that vector
        // counts the snapshots that got through.
        worker.submit(std::make_unique<CompositionDecodeJob>(
            schemes, diagnostics, mainThread,
            CompositionDecodeRequest{PinyinInputScheme::fullPinyin, buffer, chosenText, limit, std::move(displayFilter)},
            [this](engine::MacOSPinyinSnapshot snapshot) { delivered.push_back(std::move(snapshot)); }));
    }

    // Order matters: members are built top to bottom, and schemes, diagnostics and worker each
    // take an object declared above them.
    base::VirtualClock clock;
    FakePinyinEngine engine;
    InputSchemeBridge schemes{engine};
    testing::RecordingDiagnostics diagnostics{clock};
    engine::ManualJobQueue queue;
    base::ManualMainThreadPoster mainThread;
    engine::MacOSPinyinWorker worker{queue};
    std::vector<engine::MacOSPinyinSnapshot> delivered;
};

TEST_F(CompositionDecodeJobTest, DecodesTheCapturedRequestTimedAndPostsTheSnapshotToTheMainThread) {
    // Moving the virtual clock inside the hook gives the decode an exact duration: 1234 µs is
    // 1.234 ms, logged below as 1.23.
    engine.setDecodeHook([&](std::string_view) { clock.advanceBy(1234us); });
    submit("nihao", "我", 3, [](const engine::MacOSPinyinCandidate& c) { return c.text != "拟好"; });
    EXPECT_TRUE(engine.decodeCalls().empty());  // typing never waits: nothing ran yet

    queue.runAll();
    EXPECT_EQ(engine.decodeCalls(), (std::vector<FakePinyinEngine::DecodeCall>{{"nihao", "我", 3}}));
    EXPECT_TRUE(delivered.empty()) << "the snapshot waits for the main thread";
    EXPECT_EQ(mainThread.pendingCount(), 1u);

    mainThread.pump();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].input, "nihao");
    EXPECT_EQ(delivered[0].spelling, "ni\u2032hao");
    // The limit of 3 is still filled although the filter rejects one candidate.
    ASSERT_EQ(delivered[0].candidates.size(), 3u);
    EXPECT_EQ(delivered[0].candidates[0].text, "你好");
    EXPECT_EQ(delivered[0].candidates[1].text, "你");  // the display filter left 拟好 out
    EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"latency phase=decode ms=1.23"}));
}

TEST_F(CompositionDecodeJobTest, ACancellationDuringTheDecodeDropsItsSnapshot) {
    // The hook runs inside the engine call, so the cancellation lands after the job has started
    // but before its snapshot can be delivered.
    engine.setDecodeHook([&](std::string_view input) {
        if (input == "ni") worker.cancel();  // the controller invalidated while the engine worked
    });
    submit("ni");
    queue.runAll();
    mainThread.pump();
    EXPECT_EQ(engine.decodeCalls().size(), 1u);
    EXPECT_TRUE(delivered.empty());
    // The latency line is written even for a dropped result; it reads 0.00 because nothing moves
    // the clock.
    EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"latency phase=decode ms=0.00"}));
}

TEST_F(CompositionDecodeJobTest, ANewerKeystrokeDuringTheDecodeWinsAndOnlyItsSnapshotArrives) {
    engine.setDecodeHook([&](std::string_view input) {
        // The check for "n" keeps the second decode from submitting yet another job.
        if (input == "n") submit("ni");
    });
    submit("n");
    // This one call also runs the job that the hook queues while the first is still running.
    queue.runAll();
    mainThread.pump();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].input, "ni");
    EXPECT_EQ(engine.decodeCalls().size(), 2u);
}

TEST_F(CompositionDecodeJobTest, AJobCancelledBeforeItRunsNeverDecodes) {
    submit("ni");
    // Cancelling before runAll() means the engine is never called, unlike a cancellation during
    // the decode, which still costs one call.
    worker.cancel();
    queue.runAll();
    // Pumping gives a wrongly posted snapshot the chance to show up in `delivered`.
    mainThread.pump();
    EXPECT_TRUE(engine.decodeCalls().empty());
    EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace orvane::ime
