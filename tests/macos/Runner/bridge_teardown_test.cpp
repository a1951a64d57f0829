// Destroying the bridge while work is pending: timers, a capture, and
// microphone and translation answers still to come.
#include "tests/macos/Runner/host_fixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace orvane::host::testing {
namespace {

using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;
using ::testing::ElementsAre;

// SetUp starts the bridge for each test, and a test may destroy it again. Answers are collected
// outside the bridge, so they can still be inspected afterwards.
class BridgeTeardown : public HostFixture {
protected:
    void SetUp() override { startBridge(); }

    std::shared_ptr<std::vector<MethodResponse>> invoke(channels::MethodChannel& channel, std::string method,
                                                        Value arguments = {}) {
        // The vector is shared with the callback, so an answer that comes after this method has
        // returned, or after the bridge is gone, still has a place to land. A vector also makes a
        // second answer visible, where a single slot would be overwritten.
        auto answers = std::make_shared<std::vector<MethodResponse>>();
        channel.invokeMethod(std::move(method), std::move(arguments),
                             [answers](MethodResponse response) { answers->push_back(std::move(response)); });
        // Replies already queued are delivered before returning, so an empty vector tells the
        // caller that the request is still pending.
        deliverQueuedEvents();
        return answers;
    }
};

TEST_F(BridgeTeardown, TranslationsAnswerLaterAndOnce) {
    const auto answers = invoke(shortcuts, "translateTextLocally", ValueMap{{"text", "你好"}, {"target", "en"}});
    ASSERT_EQ(components.translator->pending.size(), 1u);
    EXPECT_TRUE(answers->empty());
    components.translator->pending.front()({{"translated", true}, {"text", "Hello"}});
    // The same callback is called again with a different result. ElementsAre below wants exactly
    // one element, so a second answer getting through would fail the test.
    components.translator->pending.front()({{"translated", false}});
    deliverQueuedEvents();
    EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(ValueMap{{"translated", true}, {"text", "Hello"}})));
}

TEST_F(BridgeTeardown, NothingRunsOnADestroyedBridge) {
    const auto capture = invoke(shortcuts, "captureVoiceShortcut");
    // With the status undecided, the request leaves a callback in microphone.pending, as the size
    // check below confirms.
    microphone.current = audio::AuthorizationStatus::notDetermined;
    const auto microphoneAnswer = invoke(shortcuts, "requestMicrophonePermission");
    const auto translation = invoke(shortcuts, "translateTextLocally", ValueMap{{"text", "你好"}});
    ASSERT_EQ(microphone.pending.size(), 1u);
    ASSERT_EQ(components.translator->pending.size(), 1u);
    // Both callbacks are copied out now, so that calling them later does not go through the
    // pending lists.
    const auto translate = components.translator->pending.front();
    auto systemAnswer = microphone.pending.front();
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // The system answers from its thread just before the bridge goes; the hop
    // to the main thread arrives after.
    std::thread([systemAnswer] { systemAnswer(true); }).join();
    // The order gives two situations: the microphone answer is on its way when the bridge goes,
    // and the translation answer is given only afterwards. Running the queue earlier would lose
    // the first one.
    bridge.reset();
    translate({{"translated", true}});
    deliverQueuedEvents();
    // A timer that outlived the bridge and is due within ten seconds would fire here.
    scheduler.advanceBy(std::chrono::seconds(10));

    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // The capture is the one request that must be answered at teardown, once and as cancelled.
    ASSERT_EQ(capture->size(), 1u);
    EXPECT_EQ(capture->front(), MethodResponse::success(ValueMap{{"accepted", false}, {"message", "已取消快捷键录入"}}));
    // No answer or an error are both accepted here, but a success is not.
    EXPECT_TRUE(translation->empty() || translation->front().isError());
    EXPECT_TRUE(microphoneAnswer->empty() || microphoneAnswer->front().isError());
    EXPECT_LE(translation->size(), 1u);
    EXPECT_LE(microphoneAnswer->size(), 1u);
}

TEST_F(BridgeTeardown, ASecondCaptureCancelsTheFirstAndACaptureThatCannotStartSaysWhy) {
    const auto first = invoke(shortcuts, "captureVoiceShortcut");
    const auto second = invoke(shortcuts, "captureVoiceShortcut");
    EXPECT_THAT(*first, ElementsAre(MethodResponse::success(ValueMap{{"accepted", false}, {"message", "已取消快捷键录入"}})));
    EXPECT_TRUE(second->empty());

    components.capture->recorded = ShortcutPreset{"x", "⌘ F", "keyboard", 3, -1, 0x100};
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(true));
    ASSERT_EQ(second->size(), 1u);
    // The recorded id "x" is answered as "custom", while label, key code 3, mouse button -1 and
    // modifiers 0x100 come through unchanged.
    EXPECT_EQ(second->front(), MethodResponse::success(ValueMap{{"accepted", true},
                                                                {"id", "custom"},
                                                                {"label", "⌘ F"},
                                                                {"triggerType", "keyboard"},
                                                                {"keyCode", std::int64_t{3}},
                                                                {"mouseButton", std::int64_t{-1}},
                                                                {"modifiers", std::int64_t{0x100}}}));

    // A capture that cannot begin is answered at once, with a success response carrying accepted
    // false and not with a channel error.
    components.capture->canBegin = false;
    const auto refused = invoke(shortcuts, "captureVoiceShortcut");
    EXPECT_THAT(*refused, ElementsAre(MethodResponse::success(
                              ValueMap{{"accepted", false}, {"message", "请先开启辅助功能权限，再录入快捷键"}})));
}

}  // namespace
}  // namespace orvane::host::testing
