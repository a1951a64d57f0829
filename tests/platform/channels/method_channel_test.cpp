/*
 * Exercises method calls between the two ends of one link and checks what a caller gets back, from
 * a plain value to the error for a dropped reply. The fixture opens a channel of the same name on
 * each end; a test installs a handler on one end, invokes from the other and collects the answers
 * in a shared vector. Messages and replies wait in the Qt event queue, so a test has to run the
 * queue between sending and checking, and must empty the vector before it expects a single error
 * again. Other tests observe the link's traffic, send raw bytes, route by method name and read the
 * trace output.
 */
#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/channel_trace.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/method_dispatcher.h"
#include "platform/channels/standard_method_codec.h"
#include "tests/platform/channels/codec_test_support.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orvane::channels {
namespace {

using ::testing::ElementsAre;

// Runs what is queued, and what that queues, without timers or waiting: the
// guarantees under test are about the event loop's queue, not about time.
void runQueuedEvents() {
    // One pass of sendPostedEvents leaves events posted during that pass for the next one. A round
    // trip therefore needs at least two passes, one for the call and one for its reply, and a call
    // made from inside a handler needs another. Ten passes cover the longest chain here and still
    // end if events keep queueing more.
    for (int round = 0; round < 10; ++round) QCoreApplication::sendPostedEvents();
}

// Members are destroyed in reverse order, so the link has to stay declared before the two channels
// that are built on its ends.
class MethodChannelTest : public ::testing::Test {
protected:
    // Every callback made here appends to the same vector, so the order of responses is the order
    // in which answers arrived, whichever call they belong to. The callback captures the fixture
    // and must not run after it is gone.
    MethodChannel::ResponseCallback record() {
        return [this](MethodResponse response) { responses.push_back(std::move(response)); };
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. After a failed check it still has to return something, so it falls back to
    // an empty static error, and the caller's comparison fails normally instead of reading through
    // null. The reference may point into responses, so it must not be held across a clear or a new
    // answer.
    const MethodError& onlyError() {
        EXPECT_EQ(responses.size(), 1u);
        const MethodError* error = responses.empty() ? nullptr : responses.front().error();
        EXPECT_NE(error, nullptr) << (responses.empty() ? "no response" : debugText(responses.front()));
        static const MethodError none;
        return error ? *error : none;
    }

    MessengerLink link;
    MethodChannel host{link.host(), std::string(kInputMethodChannel)};
    MethodChannel app{link.application(), std::string(kInputMethodChannel)};
    std::vector<MethodResponse> responses;
};

TEST_F(MethodChannelTest, CallsAreAnsweredWithAValueAnErrorOrNotImplemented) {
    std::vector<MethodCall> received;
    // The handler picks one of the three kinds of answer by method name. Each call is recorded
    // before it is answered, so arguments can be checked apart from results.
    host.setMethodCallHandler([&received](MethodCall call, MethodResponder responder) {
        received.push_back(call);
        if (call.method == "getDeviceInfo") {
            responder.success(ValueMap{{"deviceName", "书房的电脑"}, {"osVersion", "14.5"}});
        } else if (call.method == "writeClipboardContent") {
            responder.error("clipboard_write_failed", "写入失败", ValueMap{{"sequenceNumber", 4}});
        } else {
            responder.notImplemented();
        }
    });
    // The clip mixes text with raw bytes, and 0x89 is not valid UTF-8 on its own, so it only
    // arrives intact if bytes travel as bytes and not as a string.
    const Value clip = ValueMap{{"type", "image"}, {"bytes", ByteBuffer{0x89, 'P', 'N', 'G'}}};
    app.invokeMethod("getDeviceInfo", Value(), record());
    app.invokeMethod("writeClipboardContent", clip, record());
    app.invokeMethod("noSuchMethod", Value(), record());
    runQueuedEvents();

    // The unknown method is in this list too: "not implemented" is an answer the handler gives
    // after receiving the call, unlike the error for a channel that has no handler.
    EXPECT_THAT(received, ElementsAre(MethodCall{"getDeviceInfo", Value()}, MethodCall{"writeClipboardContent", clip},
                                      MethodCall{"noSuchMethod", Value()}));
    EXPECT_THAT(responses,
                ElementsAre(MethodResponse::success(ValueMap{{"deviceName", "书房的电脑"}, {"osVersion", "14.5"}}),
                            MethodResponse::failure({"clipboard_write_failed", "写入失败", ValueMap{{"sequenceNumber", 4}}}),
                            MethodResponse::notImplemented()));
}

TEST_F(MethodChannelTest, DeliveryWaitsForTheEventLoopAndNeverReentersAHandler) {
    int depth = 0;
    int deepest = 0;
    int handled = 0;
    // The depth counter goes up on entry and down on exit, so deepest would reach 2 if a nested
    // call were delivered before the outer one returned.
    host.setMethodCallHandler([&](MethodCall call, MethodResponder responder) {
        ++depth;
        deepest = std::max(deepest, depth);
        ++handled;
        // A call sent from inside a handler must not run this handler again now.
        if (call.method == "first") host.invokeMethod("unused", Value(), [](MethodResponse) {});
        // Sent before "first" is answered, to give the link a chance to deliver it too early. Its
        // own answer can only be queued once a later pass has delivered it.
        if (call.method == "first") app.invokeMethod("second", Value(), record());
        responder.success(call.method);
        --depth;
    });
    app.invokeMethod("first", Value(), record());
    EXPECT_EQ(handled, 0) << "delivered inside invokeMethod";
    // A single pass on purpose, not runQueuedEvents: it delivers "first" and stops, leaving both
    // "second" and the reply to "first" in the queue. More passes would hide whether the reply had
    // come too early.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(responses.empty()) << "the reply arrived inside the handler's delivery";
    runQueuedEvents();
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(deepest, 1);
    // The reply to "first" is queued in the first pass and the reply to "second" only in the pass
    // that handles it, so this order is fixed.
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success("first"), MethodResponse::success("second")));
}

TEST_F(MethodChannelTest, AChannelNobodyHandlesAnswersAtOnceWithTheMissingHandlerError) {
    MethodChannel localStore(link.application(), std::string(kLocalStoreChannel));
    // The fixture's host channel has another name and nothing on the host end listens on this one,
    // so the link itself has to produce the answer.
    localStore.invokeMethod("read", ValueMap{{"key", "session"}}, record());
    EXPECT_TRUE(responses.empty()) << "answered inside invokeMethod";
    runQueuedEvents();  // no timers run: the answer must not wait for any
    EXPECT_EQ(onlyError().code, kMissingHandlerErrorCode);
    // The message is optional in the error, so an absent one becomes an empty string and fails the
    // match instead of being dereferenced.
    EXPECT_THAT(onlyError().message.value_or(""), ::testing::HasSubstr("local_store"));

    // The input-method channel has no handler yet either.
    responses.clear();
    // Here a channel object does exist on the host end. Having the object is not enough; until a
    // handler is set the caller gets the same error.
    app.invokeMethod("getDeviceInfo", Value(), record());
    runQueuedEvents();
    EXPECT_EQ(onlyError().code, kMissingHandlerErrorCode);
}

TEST_F(MethodChannelTest, RemovingOrDestroyingTheHandlerLeavesCallersAnsweredNotHanging) {
    auto server = std::make_unique<MethodChannel>(link.host(), std::string(kMacosClipboardChannel));
    MethodChannel client(link.application(), std::string(kMacosClipboardChannel));
    server->setMethodCallHandler([](MethodCall, MethodResponder responder) { responder.success(true); });
    client.invokeMethod("refresh", Value(), record());
    // Destroyed between sending and delivery. The handler is looked up when the call is delivered,
    // so the caller gets the missing-handler error and not the "true" the handler would have sent.
    server.reset();  // the call is queued but its handler is gone by delivery
    runQueuedEvents();
    EXPECT_EQ(onlyError().code, kMissingHandlerErrorCode);

    // A newer channel on the same name keeps its handler when an older one goes.
    auto older = std::make_unique<MethodChannel>(link.host(), std::string(kMacosClipboardChannel));
    older->setMethodCallHandler([](MethodCall, MethodResponder responder) { responder.success("older"); });
    MethodChannel newer(link.host(), std::string(kMacosClipboardChannel));
    // Setting a handler on a name that already has one replaces it, which is why "newer" answers
    // below although "older" was registered first.
    newer.setMethodCallHandler([](MethodCall, MethodResponder responder) { responder.success("newer"); });
    // The destructor may only remove a handler that is still its own. If it cleared whatever is
    // registered under the name, the next call would get the missing-handler error.
    older.reset();
    responses.clear();
    client.invokeMethod("refresh", Value(), record());
    runQueuedEvents();
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success("newer")));
}

TEST_F(MethodChannelTest, AHandlerThatDropsItsResponderAnswersTheReplyDroppedError) {
    std::vector<MethodResponder> kept;
    host.setMethodCallHandler([&kept](MethodCall call, MethodResponder responder) {
        // Moving the responder out keeps the exchange open after the handler returns. Ownership of
        // the responder decides this: whichever object holds it last answers with the
        // dropped-reply error if nobody has answered.
        if (call.method == "keep") kept.push_back(std::move(responder));
        // otherwise the responder ends here, unanswered
    });
    app.invokeMethod("forget", Value(), record());
    runQueuedEvents();
    EXPECT_EQ(onlyError().code, kReplyDroppedErrorCode);

    responses.clear();
    app.invokeMethod("keep", Value(), record());
    runQueuedEvents();
    EXPECT_TRUE(responses.empty()) << "a kept responder may answer later";
    // Destroying the kept responder is what sends the error here. It is queued like any other
    // answer, so the queue has to run again before the check.
    kept.clear();
    runQueuedEvents();
    EXPECT_EQ(onlyError().code, kReplyDroppedErrorCode);
}

TEST_F(MethodChannelTest, OnlyTheFirstAnswerReachesTheCaller) {
    host.setMethodCallHandler([](MethodCall, MethodResponder responder) {
        // The responder counts as answered from this moment, before the reply has been delivered
        // to the caller.
        responder.success(1);
        EXPECT_TRUE(responder.hasAnswered());
        // A programming error: fatal in debug builds, ignored in release builds.
        EXPECT_DEBUG_DEATH(responder.error("late", "second answer"), "answered twice");
        // The moved-to responder is destroyed unanswered by its own hand, yet must carry over the
        // answered state. Otherwise its end would send a dropped-reply error after the success,
        // and the caller would see two answers.
        MethodResponder moved = std::move(responder);  // moving an answered responder answers nothing
    });
    app.invokeMethod("answerTwice", Value(), record());
    runQueuedEvents();
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success(1)));
}

TEST_F(MethodChannelTest, HandlersMayAnswerLaterAndCoroutinesAwaitTheAnswer) {
    std::vector<MethodResponder> pending;
    host.setMethodCallHandler([&pending](MethodCall call, MethodResponder responder) {
        if (call.method == "translateTextLocally") {
            pending.push_back(std::move(responder));
        } else {
            responder.success(call.method);
        }
    });
    // Declared after pending and so destroyed before it. Qt drops the timer's callback along with
    // its context object, so the lambda cannot touch the vector once it is gone.
    QObject timerContext;
    QTimer::singleShot(20, &timerContext, [&pending] {
        // In a lambda, ASSERT only leaves the lambda. It still keeps front() from being called on
        // an empty vector if the call has not arrived when the timer fires.
        ASSERT_EQ(pending.size(), 1u);
        pending.front().success(ValueMap{{"translated", true}, {"text", "hello"}});
    });
    // The coroutine reads the captured fixture pointer from the lambda object each time it
    // resumes, so the lambda must outlive the task. Calling a temporary lambda here instead of the
    // named one would leave the coroutine with a dangling capture.
    auto translate = [this]() -> QCoro::Task<std::vector<MethodResponse>> {
        std::vector<MethodResponse> answers;
        const Value request = ValueMap{{"text", "你好"}, {"target", "en"}};
        // Each co_await suspends until its answer arrives, so "getDeviceInfo" is not sent until
        // the timer has answered the translation. This makes the order of the results the order of
        // the calls.
        answers.push_back(co_await app.call(std::string("translateTextLocally"), request));
        answers.push_back(co_await app.call(std::string("getDeviceInfo")));
        // Lives in the coroutine's frame, so it stays alive while the call below is suspended.
        MethodChannel nobody(link.application(), std::string(kOhosLinkChannel));
        answers.push_back(co_await nobody.call(std::string("open")));
        co_return answers;
    };
    // Runs a real event loop until the task finishes. runQueuedEvents would not do, because it
    // only sends posted events and the 20 ms timer would never fire.
    const std::vector<MethodResponse> answers = QCoro::waitFor(translate());
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], MethodResponse::success(ValueMap{{"translated", true}, {"text", "hello"}}));
    EXPECT_EQ(answers[1], MethodResponse::success("getDeviceInfo"));
    ASSERT_TRUE(answers[2].isError());
    EXPECT_EQ(answers[2].error()->code, kMissingHandlerErrorCode);
}

TEST_F(MethodChannelTest, CallsAndAnswersKeepTheirOrderPerChannel) {
    MethodChannel hostShortcuts(link.host(), std::string(kMacosShortcutsChannel));
    MethodChannel appShortcuts(link.application(), std::string(kMacosShortcutsChannel));
    std::vector<std::int32_t> inputOrder, shortcutOrder;
    host.setMethodCallHandler([&inputOrder](MethodCall call, MethodResponder responder) {
        // Dereferenced without a check, which holds because the loop below sends nothing but int32
        // values on this channel.
        inputOrder.push_back(*call.arguments.asInt32());
        responder.success(call.arguments);
    });
    hostShortcuts.setMethodCallHandler([&shortcutOrder](MethodCall call, MethodResponder responder) {
        shortcutOrder.push_back(*call.arguments.asInt32());
        responder.success(call.arguments);
    });
    std::vector<std::int32_t> inputAnswers, shortcutAnswers;
    std::vector<std::int32_t> sent;
    for (std::int32_t i = 0; i < 100; ++i) {
        sent.push_back(i);
        // Calls on the two channels alternate: input 0, shortcut 0, input 1, shortcut 1 and so on.
        // All 200 are queued before the first is delivered, so a link that mixed up the queue
        // would show it in one of the four lists.
        app.invokeMethod("n", i, [&inputAnswers](MethodResponse r) { inputAnswers.push_back(*r.value()->asInt32()); });
        appShortcuts.invokeMethod("n", i,
                                  [&shortcutAnswers](MethodResponse r) { shortcutAnswers.push_back(*r.value()->asInt32()); });
    }
    runQueuedEvents();
    // Order is compared within each channel only; how the two channels interleave on delivery is
    // left open.
    EXPECT_EQ(inputOrder, sent);
    EXPECT_EQ(shortcutOrder, sent);
    EXPECT_EQ(inputAnswers, sent);
    EXPECT_EQ(shortcutAnswers, sent);
}

TEST_F(MethodChannelTest, EventsReachTheOtherSideWithoutExpectingAnAnswer) {
    std::vector<MethodCall> events;
    // Starts as true so that the final check also fails if the handler never ran.
    bool expectedReply = true;
    app.setMethodCallHandler([&](MethodCall call, MethodResponder responder) {
        events.push_back(call);
        expectedReply = responder.expectsReply();
        responder.success(true);  // harmless: nobody listens
    });
    // Events go from host to application, the reverse of most calls here, so the handler is
    // installed on the app channel.
    host.sendEvent("shortcutPressed", ValueMap{{"action", "voice_cleanup"}, {"targetIsExternal", true}});
    MethodChannel launch(link.host(), std::string(kLaunchIntentChannel));
    launch.sendEvent("launchAction", "__drain_launch_actions__");  // nobody listens: lost without effect
    runQueuedEvents();
    EXPECT_THAT(events, ElementsAre(MethodCall{"shortcutPressed", ValueMap{{"action", "voice_cleanup"},
                                                                           {"targetIsExternal", true}}}));
    EXPECT_FALSE(expectedReply);
}

// What a test watching a whole run sees: each message as it is delivered,
// and its reply under the same exchange, including the link's own answer for
// a channel nobody handles.
TEST_F(MethodChannelTest, TheLinksObserverSeesEveryMessageAndItsReplyInDeliveryOrder) {
    // Holds its own copies of the channel name and bytes, so the records can be read after the
    // observer has returned without depending on how long the traffic's data lives.
    struct Seen {
        MessengerLink::Traffic::From from;
        MessengerLink::Traffic::Kind kind;
        std::uint64_t exchange;
        std::string channel;
        ByteBuffer bytes;
        BinaryReply::Status status;
        bool expectsReply;
    };
    std::vector<Seen> seen;
    link.setObserver([&seen](const MessengerLink::Traffic& traffic) {
        seen.push_back({traffic.from, traffic.kind, traffic.exchange, std::string(traffic.channel),
                        ByteBuffer(traffic.bytes.begin(), traffic.bytes.end()), traffic.status, traffic.expectsReply});
    });
    host.setMethodCallHandler([](MethodCall, MethodResponder responder) { responder.success("full_pinyin"); });
    app.invokeMethod("getPinyinInputScheme", {}, record());
    MethodChannel unhandled(link.application(), std::string(kLocalStoreChannel));
    unhandled.invokeMethod("getString", {}, record());
    host.sendEvent("snapshotChanged", ValueMap{{"items", 0}});
    runQueuedEvents();

    using Traffic = MessengerLink::Traffic;
    // Three messages and two replies: the event has none, even though nothing on the application
    // end handles it. The asserted size also guards the fixed indexes below.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].from, Traffic::From::application);
    EXPECT_EQ(seen[0].kind, Traffic::Kind::message);
    EXPECT_TRUE(seen[0].expectsReply);
    EXPECT_EQ(seen[0].bytes, StandardMethodCodec::encodeMethodCall({"getPinyinInputScheme", {}}));
    EXPECT_EQ(seen[1].channel, kLocalStoreChannel);
    EXPECT_EQ(seen[2].from, Traffic::From::host);
    EXPECT_FALSE(seen[2].expectsReply) << "an event";
    // The replies come after, each under its message's exchange and from its side.
    const auto replyTo = [&](std::size_t message) {
        return std::find_if(seen.begin() + 3, seen.end(), [&](const Seen& s) {
            return s.kind == Traffic::Kind::reply && s.exchange == seen[message].exchange;
        });
    };
    ASSERT_NE(replyTo(0), seen.end());
    // A reply is reported with the side that sent the original message, not the side that answered
    // it: the host produced this answer, but it reads "application".
    EXPECT_EQ(replyTo(0)->from, Traffic::From::application);
    EXPECT_EQ(replyTo(0)->bytes, StandardMethodCodec::encodeSuccessEnvelope("full_pinyin"));
    ASSERT_NE(replyTo(1), seen.end());
    // The link's own answer is told apart by its status, so a watcher need not decode bytes to
    // recognise a channel without a handler.
    EXPECT_EQ(replyTo(1)->status, BinaryReply::Status::NoHandler);
    EXPECT_NE(seen[0].exchange, seen[1].exchange);
    EXPECT_EQ(responses.size(), 2u) << "the observer changes nothing for the callers";
}

TEST_F(MethodChannelTest, BytesThatDoNotDecodeAreAnsweredWithAnError) {
    bool handlerRan = false;
    host.setMethodCallHandler([&handlerRan](MethodCall, MethodResponder responder) {
        handlerRan = true;
        responder.success();
    });
    std::vector<BinaryReply> replies;
    // Sent through the link directly, since a channel would only send well-formed calls. Byte 0x07
    // starts a string and 0x09 gives its length, but only one byte follows, so the method name
    // cannot be read.
    link.application().send(kInputMethodChannel, ByteBuffer{0x07, 0x09, 'x'},
                            [&replies](BinaryReply reply) { replies.push_back(std::move(reply)); });
    runQueuedEvents();
    EXPECT_FALSE(handlerRan);
    ASSERT_EQ(replies.size(), 1u);
    // The reply is itself a well-formed error envelope, so a sender that speaks the method codec
    // can decode it as usual.
    const auto decoded = StandardMethodCodec::decodeResponse(replies.front().bytes);
    ASSERT_TRUE(decoded.ok() && decoded.value().isError());
    EXPECT_EQ(decoded.value().error()->code, kMalformedCallErrorCode);

    // And a reply that does not decode reaches the caller as an error too.
    MethodChannel caller(link.host(), "raw");
    // Answers with bytes instead of a method response, again going around the channel. 0x0f is a
    // type byte the message codec refuses as unknown, so the caller's side has to turn the failed
    // decode into an error response.
    const auto registration = link.application().setMessageHandler(
        "raw", [](ByteBuffer, BinaryResponder responder) { responder.answer(ByteBuffer{0x00, 0x0f}); });
    caller.invokeMethod("anything", Value(), record());
    runQueuedEvents();
    EXPECT_EQ(onlyError().code, kMalformedReplyErrorCode);
}

TEST_F(MethodChannelTest, AnswersReachCallersWhoseChannelIsGone) {
    host.setMethodCallHandler([](MethodCall, MethodResponder responder) { responder.success("still here"); });
    auto shortLived = std::make_unique<MethodChannel>(link.application(), std::string(kInputMethodChannel));
    shortLived->invokeMethod("getPinyinInputScheme", Value(), record());
    // Gone before its call is even delivered. Destroying the calling channel must not cancel its
    // pending callbacks, whereas destroying the handling one does change the answer.
    shortLived.reset();
    runQueuedEvents();
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success("still here")));
}

TEST_F(MethodChannelTest, TheDispatcherRoutesByNameAndAnswersNotImplementedOtherwise) {
    std::vector<std::string> routed;
    host.setMethodCallHandler(
        MethodDispatcher()
            .on("openUrl",
                [&routed](MethodCall call, MethodResponder responder) {
                    // Assumes "url" is present and a string; a call without it would dereference
                    // an empty result. The one call routed here provides it.
                    routed.push_back("openUrl " + *call.arguments.asMapOrEmpty().get("url").asString());
                    responder.success(true);
                })
            .on("consumeLaunchAction", [&routed](MethodCall, MethodResponder responder) {
                routed.push_back("consumeLaunchAction");
                responder.success("");
            }));
    app.invokeMethod("consumeLaunchAction", Value(), record());
    // Differs from the registered "openUrl" only in case. It must match no route and still be
    // answered, and its arguments are otherwise valid, so the name alone decides.
    app.invokeMethod("openURL", ValueMap{{"url", "https://example.com"}}, record());
    app.invokeMethod("openUrl", ValueMap{{"url", "https://example.com"}}, record());
    runQueuedEvents();
    EXPECT_THAT(routed, ElementsAre("consumeLaunchAction", "openUrl https://example.com"));
    EXPECT_THAT(responses, ElementsAre(MethodResponse::success(""), MethodResponse::notImplemented(),
                                       MethodResponse::success(true)));
}

// Trace lines go through one redaction point and never carry values.
// qInstallMessageHandler takes a plain function, hence the file-level pointer.
std::vector<std::string>* traceLines = nullptr;

// Qt passes messages of every category through here, not just channel traces, so while the pointer
// is set the test also sees unrelated log lines.
void collectTrace(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (traceLines != nullptr) traceLines->push_back(message.toStdString());
}

TEST_F(MethodChannelTest, TracingNamesMethodsButNeverValues) {
    std::vector<std::string> lines;
    // Set before the message handler is installed, so the first line logged is already collected.
    traceLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(collectTrace);
    QLoggingCategory::setFilterRules("orvane.channels.debug=true");

    host.setMethodCallHandler([](MethodCall, MethodResponder responder) {
        // The word "secret" is placed in the error message and the details, and the call below
        // puts it in the arguments, so a leak from any of the three is caught by one search.
        responder.error("login_failed", "password secret-password-1 rejected", "secret-detail");
    });
    app.invokeMethod("login", ValueMap{{"password", "secret-password-1"}}, record());
    runQueuedEvents();

    // Logging is restored before the assertions because a failed ASSERT leaves the test at once.
    // The global pointer would then still refer to the destroyed vector, and later tests would
    // write into it.
    QLoggingCategory::setFilterRules("orvane.channels.debug=false");
    qInstallMessageHandler(previous);
    traceLines = nullptr;

    // Without this, tracing that was silently off would pass the loop below with nothing to check.
    ASSERT_FALSE(lines.empty());
    bool namedTheMethod = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        namedTheMethod = namedTheMethod || line.find("method=login") != std::string::npos;
    }
    EXPECT_TRUE(namedTheMethod);
    EXPECT_EQ(onlyError().code, "login_failed");
}

}  // namespace
}  // namespace orvane::channels

namespace orvane::channels {
namespace {

// Calls the redaction function directly with a credential in the line. Both checks matter: masking
// the whole line would hide the token but also lose the method name that makes a trace useful.
TEST(ChannelTraceRedaction, SecretsInATraceLineAreMasked) {
    const std::string line =
        ChannelTrace::redactForTrace("answered method=refresh outcome=error Authorization: Bearer abc.def.ghi");
    EXPECT_EQ(line.find("abc.def.ghi"), std::string::npos) << line;
    EXPECT_NE(line.find("method=refresh"), std::string::npos) << line;
}

}  // namespace
}  // namespace orvane::channels
