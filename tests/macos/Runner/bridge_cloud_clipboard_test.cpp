// The bridge with the real cloud clipboard against the reference service:
// the library's calls, the "snapshotChanged" events and the status menu.
#include "macos/Runner/cloud_clipboard_component.h"

#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;

class BridgeCloudClipboard : public HostFixture {
protected:
    void SetUp() override {
        const auto started = service.start();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without an
        // address.
        ASSERT_TRUE(started.baseUrl.has_value());
        baseUrl = started.baseUrl->toString().toStdString();
        token = service.demoSession().at("access_token").get<std::string>();
    }

    // Call it once per test, after SetUp has filled the address and token and before any library
    // call. The returned bridge stays owned by the fixture.
    MacosIntegrationBridge& startWithRealCoordinator() {
        hostPasteboard = &contents.pasteboard();  // the bridge and the cloud clipboard share one, as in the host
        // Just the coordinator is replaced. The menu and the shared log remain the recording ones,
        // which is what lets tests count menu updates.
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
        // Measured on the real clock, since the virtual one does not move while replies are on
        // their way.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto& calls = clipboardEvents.calls();
            // Looks at the newest event alone. A state that was passed within one turn of the loop
            // is missed, and one that is already the newest returns at once.
            if (!calls.empty() && calls.back().arguments.asMapOrEmpty().get("state") == Value(state)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Not fatal: the test continues, so later expectations may fail as well.
        ADD_FAILURE() << "no snapshot with state " << state;
    }

    // Turns the loop until `done` holds, then a little longer for what
    // follows in the same exchange; fails the test after 10 s.
    void turnUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first turn, so one that already holds costs no more
        // than the settling time.
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done());
        // A condition on the service's requests becomes true when the request arrives, before the
        // reply is handled here. The extra 150 ms let the reply come in and give an unwanted
        // further request the chance to show itself.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < settled) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // "refresh" a second after the last cycle, and the exchange it starts.
    void refreshAndSettle(std::size_t requestsItSends = 1) {
        clock.advanceBy(std::chrono::seconds(1));
        // Has to be read before the refresh, or a request sent at once would be counted as an old
        // one and the wait would run into its limit.
        const std::size_t before = service.requests().size();
        (void)answerOf<cb::Refresh>();
        // A lower bound only: more requests than expected do not fail here, so tests that care
        // compare methodsSent or the event list.
        turnUntil([&] { return service.requests().size() >= before + requestsItSends; });
    }

    std::vector<std::string> eventStates() const {
        std::vector<std::string> states;
        for (const channels::MethodCall& event : clipboardEvents.calls()) {
            EXPECT_EQ(event.method, "snapshotChanged");
            const std::string* state = event.arguments.asMapOrEmpty().get("state").asString();
            // An event without a text state becomes "?", so it shows up in the comparison of the
            // whole list and no null pointer is followed.
            states.push_back(state != nullptr ? *state : std::string("?"));
        }
        return states;
    }

    std::size_t menuUpdates() const {
        // Counts from the start of the test, as the log is not cleared in between.
        return static_cast<std::size_t>(std::count(components.log.begin(), components.log.end(), "menu.updateCloudClipboard"));
    }

    // HTTP methods in the order the service recorded them, which is enough to tell a fetch from an
    // upload.
    std::vector<std::string> methodsSent() const {
        std::vector<std::string> methods;
        for (const tools::RecordedRequest& request : service.requests()) methods.push_back(request.method.toStdString());
        return methods;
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
    const ValueMap first = answerOf<cb::Configure>(configuration).asMapOrEmpty();
    // The answer is given before the exchange with the service is over; "ready" can only follow
    // once the loop turns.
    EXPECT_EQ(first.get("state"), Value("syncing"));
    waitForState("ready");

    pasteboard::FakePasteboardCaptureReader::Copy copy;
    copy.types[std::string(pasteboard::kPlainTextType)] = pasteboard::FakePasteboardCaptureReader::bytesOf("桥上的文字");
    contents.simulateExternalCopy(std::move(copy));
    (void)answerOf<cb::Refresh>();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ValueMap snapshot;
    // Waiting for "ready" would be no use here, because it is already the newest state before the
    // upload. The loop asks for the snapshot until the new item is in it.
    while (std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        snapshot = answerOf<cb::GetSnapshot>().asMapOrEmpty();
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
    // The id goes back as text here and as an integer in the next test; both forms are accepted.
    // An id that is not a number gives a plain false and not an error.
    EXPECT_EQ(answerOf<cb::CopyItem>(ValueMap{{"id", std::to_string(id)}}), Value(true));
    EXPECT_EQ(contents.pasteboard().data(pasteboard::kPlainTextType), "桥上的文字");
    EXPECT_EQ(answerOf<cb::CopyItem>(ValueMap{{"id", "junk"}}), Value(false)) << "looks for id 0";
    const auto unknown = call(clipboard, "noSuchMethod");
    // An unknown method must still be answered, with "not implemented", so that the caller is not
    // left waiting.
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->isNotImplemented());
}

TEST_F(BridgeCloudClipboard, SnapshotChangedIsSentOnlyWhenTheStateOrTheListChanges) {
    startWithRealCoordinator();  // its first cycle reads the stored preferences: nobody signed in
    const ValueMap configuration{{"baseUrl", baseUrl}, {"accessToken", token}, {"deviceId", "bridge"}};
    (void)answerOf<cb::Configure>(configuration);
    waitForState("ready");
    using States = std::vector<std::string>;
    // "logged_out" comes from the cycle at the start, before configure; the other two come from
    // configure and its first fetch.
    EXPECT_EQ(eventStates(), (States{"logged_out", "syncing", "ready"}));
    for (int cycle = 0; cycle < 3; ++cycle) refreshAndSettle();
    EXPECT_EQ(eventStates(), (States{"logged_out", "syncing", "ready"})) << "three fetches that changed nothing";
    // One update for each of the three events, so the fetches without news did not reach the menu
    // either.
    EXPECT_EQ(menuUpdates(), 3u);

    pasteboard::FakePasteboardCaptureReader::Copy copy;
    copy.types[std::string(pasteboard::kPlainTextType)] = pasteboard::FakePasteboardCaptureReader::bytesOf("新的一条");
    contents.simulateExternalCopy(std::move(copy));
    // Waiting for a single request could end at the upload, before the fetch that brings the
    // longer list.
    refreshAndSettle(2);  // the upload and its fetch
    EXPECT_EQ(eventStates(), (States{"logged_out", "syncing", "ready", "ready"})) << "the same state, a longer list";
    const ValueMap snapshot = clipboardEvents.calls().back().arguments.asMapOrEmpty();
    ASSERT_TRUE(snapshot.get("items").asList() != nullptr);
    ASSERT_EQ(snapshot.get("items").asList()->size(), 1u);
    EXPECT_EQ(menuUpdates(), 4u) << "the status menu hears of every change the library hears of";
    EXPECT_EQ(components.menu->lastItemCount, 1u);

    const std::int64_t id = *snapshot.get("items").asList()->front().asMapOrEmpty().get("id").asInt64();
    // Copying back changes the pasteboard, so the refresh that follows meets a new content and
    // must still publish nothing.
    EXPECT_EQ(answerOf<cb::CopyItem>(ValueMap{{"id", id}}), Value(true));
    refreshAndSettle();
    EXPECT_EQ(clipboardEvents.calls().size(), 4u) << "a copy back publishes nothing";
}

// The library's clipboard write goes through the copy back whether or not
// the cloud clipboard synchronises: it carries the marker, and its content
// counts as uploaded, so neither it nor the same text copied again from
// another application is sent to the service.
TEST_F(BridgeCloudClipboard, WriteClipboardContentGoesThroughTheCopyBackAndIsNeverUploaded) {
    startWithRealCoordinator();
    pasteboard::FakePasteboard& board = contents.pasteboard();
    const ValueMap on{{"baseUrl", baseUrl}, {"accessToken", token}, {"deviceId", "bridge"}};
    (void)answerOf<cb::Configure>(on);
    waitForState("ready");

    const ValueMap text = answerOf<im::WriteClipboardContent>(ValueMap{{"type", "text"}, {"text", "写进剪贴板"}})
                              .asMapOrEmpty();
    EXPECT_EQ(text.get("written"), Value(true)) << channels::debugText(Value(text));
    // The number returned is the pasteboard's count after the write, so the caller can recognise
    // its own change.
    EXPECT_EQ(text.get("sequenceNumber"), Value(board.changeCount())) << channels::debugText(Value(text));
    EXPECT_EQ(board.data(pasteboard::kPlainTextType), "写进剪贴板");
    EXPECT_EQ(board.data(MacosCloudClipboardCapture::kInternalCopyMarkerType), "-1");
    // The first refresh meets the marked write itself; the second, further down, meets the same
    // text without a marker.
    refreshAndSettle();
    pasteboard::FakePasteboardCaptureReader::Copy again;  // the same text, copied elsewhere without the marker
    again.types[std::string(pasteboard::kPlainTextType)] = pasteboard::FakePasteboardCaptureReader::bytesOf("写进剪贴板");
    contents.simulateExternalCopy(std::move(again));
    refreshAndSettle();
    // One fetch from configure and one from each of the two refreshes. An upload would add a
    // request that is not a GET.
    EXPECT_EQ(methodsSent(), (std::vector<std::string>{"GET", "GET", "GET"}));

    const Bytes png = host::testing::encoded(host::testing::photograph(40, 30, 7), "png");
    // Uses the method's name on the channel and not the typed call, with the image as raw PNG
    // bytes. The size read back, 40 by 30, shows that they were decoded into an image.
    const ValueMap image = answerOf(inputMethod, "writeClipboardContent",
                                    ValueMap{{"type", "image"}, {"bytes", channels::ByteBuffer(png.begin(), png.end())}})
                               .asMapOrEmpty();
    EXPECT_EQ(image.get("written"), Value(true));
    ASSERT_TRUE(board.imageObject().has_value());
    EXPECT_EQ(board.imageObject()->size(), QSize(40, 30));
    EXPECT_EQ(board.data(MacosCloudClipboardCapture::kInternalCopyMarkerType), "-1");

    // Synchronisation off: the write still goes through, and nothing is sent.
    (void)answerOf<cb::Configure>(ValueMap{{"enabled", false}});
    // Cleared after switching off, so the requests made so far do not count and the list must stay
    // empty from here on.
    service.clearRequests();
    const ValueMap whileOff =
        answerOf<im::WriteClipboardContent>(ValueMap{{"type", "text"}, {"text", "关闭时写入"}}).asMapOrEmpty();
    EXPECT_EQ(whileOff.get("written"), Value(true));
    // Being disabled affects the exchange with the service, not the local write: text and marker
    // arrive as before.
    EXPECT_EQ(board.data(pasteboard::kPlainTextType), "关闭时写入");
    EXPECT_EQ(board.data(MacosCloudClipboardCapture::kInternalCopyMarkerType), "-1");
    EXPECT_EQ(answerOf<cb::GetSnapshot>().asMapOrEmpty().get("state"), Value("disabled"));
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace orvane::host::testing
