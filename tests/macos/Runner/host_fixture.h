// A bridge on a messenger link with every platform stand-in faked, driven
// from the library's end over the real channels.
#pragma once

#include "macos/Runner/macos_integration_bridge.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_clipboard_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/recording_channel_peer.h"
#include "tests/macos/Runner/fake_host_platform.h"
#include "tests/macos/Runner/recording_components.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orvane::host::testing {

namespace im = channels::input_method;
namespace sc = channels::macos_shortcuts;
namespace li = channels::launch_intent;
namespace cb = channels::macos_clipboard;

class HostFixture : public ::testing::Test, public FakeHostPlatform {
protected:
    HostFixture() {
        systemInfo.model = "MacBookPro18,3";
        systemInfo.host = "Wang's Mac";
        systemInfo.versionText = "Version 15.2 (Build 24C101)";
        systemInfo.versionNumbers = {15, 2, 0};
    }

    void TearDown() override {
        bridge.reset();
        // The host never lets the system prompt for accessibility.
        EXPECT_EQ(accessibility.promptingQuestionCount, 0);
    }

    MacosIntegrationBridge& startBridge() {
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), components.make());
        return *bridge;
    }

    // Turns the event loop until nothing more is posted.
    static void deliverQueuedEvents() {
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
    }

    // Calls `method` from the library's side; nothing when no answer came.
    std::optional<channels::MethodResponse> call(channels::MethodChannel& channel, std::string method,
                                                 channels::Value arguments = {}) {
        auto answers = std::make_shared<std::vector<channels::MethodResponse>>();
        channel.invokeMethod(std::move(method), std::move(arguments),
                             [answers](channels::MethodResponse response) { answers->push_back(std::move(response)); });
        deliverQueuedEvents();
        EXPECT_LE(answers->size(), 1u) << "a call answered more than once";
        if (answers->empty()) return std::nullopt;
        return answers->front();
    }

    // The successful answer of a call; fails the test on anything else.
    channels::Value answerOf(channels::MethodChannel& channel, std::string method, channels::Value arguments = {}) {
        const auto response = call(channel, method, std::move(arguments));
        if (!response || !response->isSuccess()) {
            ADD_FAILURE() << method << " answered " << (response ? debugText(*response) : std::string("nothing"));
            return {};
        }
        return *response->value();
    }

    // A call of the channel header's method M on its channel, with
    // `arguments` as they are: a test may send what the contract would not.
    template <class M>
    std::optional<channels::MethodResponse> call(channels::Value arguments = {}) {
        return call(channelNamed(M::kChannel), std::string(M::kName), std::move(arguments));
    }
    template <class M>
    channels::Value answerOf(channels::Value arguments = {}) {
        return answerOf(channelNamed(M::kChannel), std::string(M::kName), std::move(arguments));
    }
    // The answer of M read by its contract; fails the test unless the answer
    // reads whole.
    template <class M>
    typename M::Result resultOf(const typename M::Arguments& arguments = {}) {
        const channels::Value answer = answerOf<M>(channels::ContractCodec<typename M::Arguments>::encode(arguments));
        const auto read = channels::ContractCodec<typename M::Result>::decode(answer);
        EXPECT_TRUE(read.ok()) << M::kName << " answered " << channels::describeProblems(read.problems);
        return read.value;
    }

    channels::MethodChannel& channelNamed(std::string_view name) {
        if (name == channels::kMacosShortcutsChannel) return shortcuts;
        if (name == channels::kLaunchIntentChannel) return launchIntent;
        if (name == channels::kMacosClipboardChannel) return clipboard;
        return inputMethod;
    }

    RecordingComponents components;

    channels::MessengerLink link;
    // The library's side: callers, and listeners that record the host's events.
    channels::MethodChannel inputMethod{link.application(), std::string(channels::kInputMethodChannel)};
    channels::MethodChannel shortcuts{link.application(), std::string(channels::kMacosShortcutsChannel)};
    channels::MethodChannel launchIntent{link.application(), std::string(channels::kLaunchIntentChannel)};
    channels::MethodChannel clipboard{link.application(), std::string(channels::kMacosClipboardChannel)};
    channels::RecordingChannelPeer shortcutEvents{link.application(), std::string(channels::kMacosShortcutsChannel)};
    channels::RecordingChannelPeer launchEvents{link.application(), std::string(channels::kLaunchIntentChannel)};
    channels::RecordingChannelPeer clipboardEvents{link.application(), std::string(channels::kMacosClipboardChannel)};

    std::unique_ptr<MacosIntegrationBridge> bridge;
};

}  // namespace orvane::host::testing
