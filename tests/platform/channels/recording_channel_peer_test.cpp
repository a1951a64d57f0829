#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/recording_channel_peer.h"
#include "tests/platform/channels/codec_test_support.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::channels {
namespace {

using ::testing::ElementsAre;

void deliverQueuedEvents() {
    // Calls and replies travel in separate passes, so one pass would not complete an exchange.
    for (int round = 0; round < 10; ++round) QCoreApplication::sendPostedEvents();
}

TEST(RecordingChannelPeer, RecordsCallsAndAnswersFromItsScript) {
    MessengerLink link;
    RecordingChannelPeer fakeHost(link.host(), std::string(kInputMethodChannel));
    MethodChannel app(link.application(), std::string(kInputMethodChannel));
    fakeHost.script("isInputMethodEnabled", MethodResponse::success(true));
    fakeHost.hold("installInputMethod");

    std::vector<MethodResponse> responses;
    auto record = [&responses](MethodResponse response) { responses.push_back(std::move(response)); };
    app.invokeMethod("isInputMethodEnabled", Value(), record);
    app.invokeMethod("installInputMethod", Value(), record);
    app.invokeMethod("unknownMethod", ValueMap{{"x", 1}}, record);
    deliverQueuedEvents();

    EXPECT_THAT(fakeHost.methodNames(), ElementsAre("isInputMethodEnabled", "installInputMethod", "unknownMethod"));
    EXPECT_EQ(fakeHost.calls()[2].arguments, Value(ValueMap{{"x", 1}}));
    // The held call has no answer yet, and it does not block the later unknown method from getting
    // its own.
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success(true), MethodResponse::notImplemented()));

    ASSERT_EQ(fakeHost.pending().size(), 1u);
    // Answering through the held responder completes the second call, so its response arrives
    // last.
    fakeHost.pending().front().success(ValueMap{{"installed", true}});
    deliverQueuedEvents();
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success(true), MethodResponse::notImplemented(),
                                       MethodResponse::success(ValueMap{{"installed", true}})));
}

}  // namespace
}  // namespace orvane::channels
