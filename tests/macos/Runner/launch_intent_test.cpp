// The launch-intent channel: draining the launch action and opening only web pages.
#include "macos/Runner/launch_intent.h"
#include "tests/macos/Runner/host_fixture.h"

#include <gmock/gmock.h>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;

class LaunchIntent : public HostFixture {
protected:
    void SetUp() override { startBridge(); }
};

TEST_F(LaunchIntent, ConsumingAnswersThePendingActionOnce) {
    // The first answer clears the action, so the second is an empty string and not null.
    launchActions.queue("settings");
    EXPECT_EQ(answerOf<li::ConsumeLaunchAction>(), Value("settings"));
    EXPECT_EQ(answerOf<li::ConsumeLaunchAction>(), Value(""));
}

TEST_F(LaunchIntent, OpensTrimmedWebAddressesAndAnswersTheWorkspace) {
    // Only this address is scripted to answer true. The two below answer false and yet appear
    // among the opened addresses, so false there is the workspace's answer and not a refusal.
    workspace.script("https://download.example.com/orvane.dmg", true);
    EXPECT_EQ(answerOf<li::OpenUrl>(ValueMap{{"url", "  https://download.example.com/orvane.dmg \n"}}),
              Value(true));
    // The scheme is matched in either case, but the address is handed on as written, capitals
    // included.
    EXPECT_EQ(answerOf<li::OpenUrl>(ValueMap{{"url", "HTTPS://x.test"}}), Value(false));
    EXPECT_EQ(answerOf<li::OpenUrl>(ValueMap{{"url", "http://x.test/a?b=1"}}), Value(false));
    EXPECT_THAT(workspace.openedUrls(),
                ElementsAre("https://download.example.com/orvane.dmg", "HTTPS://x.test", "http://x.test/a?b=1"));
}

TEST_F(LaunchIntent, AnythingButAWebAddressWithAHostOpensNothing) {
    const std::vector<Value> refused = {
        ValueMap{{"url", ""}},
        ValueMap{},
        ValueMap{{"url", 42}},
        Value("https://x.test"),
        ValueMap{{"url", "file:///etc/passwd"}},
        ValueMap{{"url", "orvane://settings"}},
        ValueMap{{"url", "javascript:alert(1)"}},
        ValueMap{{"url", "ftp://x.test"}},
        ValueMap{{"url", "https://"}},
        ValueMap{{"url", "https:///path-only"}},
        ValueMap{{"url", "x-apple.systempreferences:com.apple.preference.security"}},
        ValueMap{{"url", "/usr/bin/xterm"}},
    };
    // With true as the default, a refused address that reached the workspace would answer true and
    // fail the check.
    workspace.setDefaultAnswer(true);
    for (const Value& arguments : refused) {
        SCOPED_TRACE(channels::debugText(arguments));
        EXPECT_EQ(answerOf<li::OpenUrl>(arguments), Value(false));
    }
    EXPECT_TRUE(workspace.openedUrls().empty());
}

}  // namespace
}  // namespace orvane::host::testing
