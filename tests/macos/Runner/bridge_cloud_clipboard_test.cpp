// The bridge with the real cloud clipboard against the reference service:
// the library's calls, the "snapshotChanged" events and the status menu.
#include "macos/Runner/cloud_clipboard_component.h"

#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <thread>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;

class BridgeCloudClipboard : public HostFixture {
protected:
    void SetUp() override {
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        baseUrl = started.baseUrl->toString().toStdString();
        token = service.demoSession().at("access_token").get<std::string>();
    }

    MacosIntegrationBridge& startWithRealCoordinator() {
        HostComponents made = components.make();
        made.cloudClipboardCoordinator = std::make_unique<CloudClipboardComponent>(CloudClipboardComponent::Services{
            .scheduler = scheduler,
            .network = network,
            .pasteboard = contents.pasteboard(),
            .contents = contents,
            .mainThread = mainThread,
            .preferences = preferences,
            .builtInBaseUrl = "https://built.in.example"});
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), std::move(made));
        return *bridge;
    }

    // Turns the loop until the last "snapshotChanged" says `state`.
    void waitForState(const std::string& state) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto& calls = clipboardEvents.calls();
            if (!calls.empty() && calls.back().arguments.asMapOrEmpty().get("state") == Value(state)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no snapshot with state " << state;
    }

    tools::ReferenceService service;
    QNetworkAccessManager network;
    pasteboard::FakePasteboardCaptureReader contents;
    std::string baseUrl;
    std::string token;
};

TEST_F(BridgeCloudClipboard, ConfigureRefreshAndCopyItemGoThroughTheCoordinator) {
    startWithRealCoordinator();
    const ValueMap configuration{{"baseUrl", baseUrl}, {"accessToken", token}, {"deviceId", "bridge"}};
    const ValueMap first = answerOf(clipboard, "configure", configuration).asMapOrEmpty();
    EXPECT_EQ(first.get("state"), Value("syncing"));
    waitForState("ready");

    pasteboard::FakePasteboardCaptureReader::Copy copy;
    copy.types[std::string(pasteboard::kPlainTextType)] = pasteboard::FakePasteboardCaptureReader::bytesOf("桥上的文字");
    contents.simulateExternalCopy(std::move(copy));
    (void)answerOf(clipboard, "refresh");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ValueMap snapshot;
    while (std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        snapshot = answerOf(clipboard, "getSnapshot").asMapOrEmpty();
        if (snapshot.get("items").asList() != nullptr && !snapshot.get("items").asList()->empty()) break;
    }
    const channels::ValueList* items = snapshot.get("items").asList();
    ASSERT_TRUE(items != nullptr);
    ASSERT_EQ(items->size(), 1u);
    const ValueMap& item = items->front().asMapOrEmpty();
    EXPECT_EQ(item.get("text"), Value("桥上的文字"));
    EXPECT_EQ(item.get("platform"), Value("macos"));
    EXPECT_EQ(components.menu->lastItemCount, 1u) << "the status menu heard of it before the library";

    const std::int64_t id = *item.get("id").asInt64();
    EXPECT_EQ(answerOf(clipboard, "copyItem", ValueMap{{"id", std::to_string(id)}}), Value(true));
    EXPECT_EQ(contents.pasteboard().data(pasteboard::kPlainTextType), "桥上的文字");
    EXPECT_EQ(answerOf(clipboard, "copyItem", ValueMap{{"id", "junk"}}), Value(false)) << "looks for id 0";
    const auto unknown = call(clipboard, "noSuchMethod");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->isNotImplemented());
}

}  // namespace
}  // namespace orvane::host::testing
