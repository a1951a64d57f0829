// The coordinator's cycle against the reference service on virtual time: the
// requests it sends, what it publishes, and how faults keep every copy.
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"

#include "base/manual_main_thread_poster.h"
#include "base/net/http_exchange.h"
#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/reference_service_fixture.h"

#include <QJsonDocument>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace orvane::host {
namespace {

using Coordinator = MacosCloudClipboardCoordinator;
using CloudItem = MacosCloudClipboardItem;
using State = MacosCloudClipboardState;
using Kind = State::Kind;
using pasteboard::FakePasteboardCaptureReader;

// One snapshot as the callback saw it: the state plus the ids of the listed items, in list order.
// The defaulted comparison covers the error message and the order of the ids too, so a test that
// compares a whole vector of these also fixes how many snapshots came and in which order.
struct Published {
    State state;
    std::vector<std::int64_t> ids;
    friend bool operator==(const Published&, const Published&) = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Published. Without it a failed comparison would print raw bytes instead of the state, the
// message and the ids.
std::ostream& operator<<(std::ostream& out, const Published& published) {
    out << published.state.wireName() << " " << published.state.errorMessage << " [";
    for (const std::int64_t id : published.ids) out << id << " ";
    return out << "]";
}

// Both defaults are part of what is asserted: published(Kind::ready) demands an empty list and an
// empty message, not just the ready state.
Published published(Kind kind, std::vector<std::int64_t> ids = {}, std::string message = {}) {
    return {State{.kind = kind, .errorMessage = std::move(message)}, std::move(ids)};
}

// Holds one service and one coordinator that run on the same virtual clock. A test usually
// configures, settles the first fetch, makes a copy on the fake pasteboard and then steps through
// cycles, reading the service's recorded requests on one side and the recorded snapshots on the
// other.
class CoordinatorTest : public orvane::testing::ReferenceServiceFixture {
protected:
    // The order matters: the service must have started before its address is known and a session
    // can be asked for, and the callback is set before a test can configure, so that the very
    // first "syncing" snapshot is recorded.
    void SetUp() override {
        ReferenceServiceFixture::SetUp();
        const auto started = cloud.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        cloudUrl = started.baseUrl->toString().toStdString();
        const tools::Json session = cloud.demoSession();
        token = session.at("access_token").get<std::string>();
        coordinator.setOnSnapshot([this](const State& state, const std::vector<CloudItem>& items) {
            Published entry{state, {}};
            for (const CloudItem& item : items) entry.ids.push_back(item.id);
            snapshots.push_back(entry);
        });
    }

    // The worker is drained first because its tasks hand results to the main-thread queue. The
    // pump then runs those results while the members they use still exist, and only after that is
    // the base fixture taken down.
    void TearDown() override {
        worker.waitUntilIdle();
        mainThread.pump();
        ReferenceServiceFixture::TearDown();
    }

    // The order of parameters is address, token, user. Tests that need a missing key or the
    // "enabled" flag build their own map instead.
    channels::ValueMap arguments(std::string base, std::string accessToken, std::int64_t userId = 1) const {
        return {{"baseUrl", std::move(base)}, {"accessToken", std::move(accessToken)}, {"userId", userId},
                {"deviceId", "device-a"}};
    }

    // The map is a local, so the pointer handed over is good only until this call returns.
    void configure(const std::string& accessToken) {
        const channels::ValueMap map = arguments(cloudUrl, accessToken);
        coordinator.configure(&map);
    }

    // Turns the loop and the main-thread queue until the exchange has ended.
    void settle(double speed = 1.0) {
        // The predicate pumps the main-thread queue on each turn because replies are parsed on the
        // worker and applied from that queue; turning the event loop alone would never end an
        // exchange. Rows that stall for many seconds pass a higher speed.
        pumpUntil([&] {
            mainThread.pump();
            return !coordinator.isSynchronizing();
        }, speed);
        // A fatal assertion in a helper leaves only the helper. If the exchange hangs, the failure
        // is recorded here and the calling test still runs on with its own checks.
        ASSERT_FALSE(coordinator.isSynchronizing());
    }

    // One second later: the timer's cycle, run to its end.
    void nextCycle() {
        // The clock moves before the cycle starts, so the cycle sees the later time. Calling
        // synchronizeNow directly means a test does not need start() and its timer to get a cycle.
        clock.advanceBy(std::chrono::seconds(1));
        coordinator.synchronizeNow();
        settle();
    }

    // Puts only the plain-text type on the pasteboard, without the internal marker, so the
    // coordinator meets it as a copy made by another application.
    void copyText(std::string_view text) {
        FakePasteboardCaptureReader::Copy copy;
        copy.types[std::string(pasteboard::kPlainTextType)] = FakePasteboardCaptureReader::bytesOf(text);
        contents.simulateExternalCopy(std::move(copy));
    }

    // Adds the "?" only when there is a query, so a POST to the items path reads "POST
    // /v1/clipboard/items" and a full fetch "GET /v1/clipboard/items?limit=30". The lines keep the
    // order in which the service recorded the requests.
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const tools::RecordedRequest& request : cloud.requests()) {
            std::string line = request.method.toStdString() + " " + request.path.toStdString();
            if (!request.query.isEmpty()) line += "?" + request.query.toStdString();
            lines.push_back(line);
        }
        return lines;
    }

    // Uses the coordinator's own parser, so the result is newest first, holds at most 30 entries
    // and drops items older than 300 s. The request it makes is recorded by the service like any
    // other, so checks on the request list belong before this call or must allow for one more GET.
    std::vector<std::string> storedTexts() {
        std::vector<std::string> texts;
        for (const CloudItem& item : Coordinator::parseItems(fetchAllRaw(), clock.now())) {
            texts.push_back(item.kind == CloudItem::Kind::image ? "[image]" : item.text);
        }
        return texts;
    }

    // What the service holds, asked outside the coordinator.
    QByteArray fetchAllRaw() {
        // There is no "since_ms" here, so the reply is the full list. It is asked with the
        // fixture's first token, so after an account switch it still shows the first account's
        // items.
        QNetworkRequest request(QUrl(QString::fromStdString(cloudUrl + "/v1/clipboard/items?limit=30")));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
        const base::HttpReply reply = run(base::exchangeHttp(network, scheduler, request, base::HttpMethod::Get, {},
                                                             {std::chrono::seconds(5)}));
        return reply.body;
    }

    // The service takes its time from the test's clock. Creation times, the "since_ms" filter and
    // the 300 s expiry therefore all move together when a test advances the clock.
    tools::ReferenceService cloud{tools::ReferenceServiceOptions{
        .clockMs = [this] { return clock.now().millisecondsSinceEpoch(); }}};
    std::string cloudUrl;
    std::string token;
    // The members from here to the coordinator are in dependency order: capture, configuration
    // source and coordinator are built from the ones above them. Members are destroyed in reverse,
    // so the coordinator goes before what it was built from.
    prefs::RecordingPreferenceStore preferences;
    FakePasteboardCaptureReader contents;
    base::ManualMainThreadPoster mainThread;
    ThreadPoolImagePreparationWorker worker;
    MacosCloudClipboardCapture capture{{contents.pasteboard(), contents, mainThread, worker,
                                        std::make_shared<QtJpegEncoder>()}};
    MacosCloudClipboardConfigurationSource configurationSource{preferences, "https://built.in.example"};
    Coordinator coordinator{{scheduler, network, contents.pasteboard(), capture, mainThread, worker,
                             configurationSource}};
    std::vector<Published> snapshots;
};

// Walks through the three kinds of fetch: the full one at the start, the one that follows an
// upload, and the incremental one, and then shows that the full one comes back with time.
TEST_F(CoordinatorTest, FirstFetchIsFullThenACopyIsUploadedAndLaterFetchesAreIncremental) {
    configure(token);
    settle();
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /v1/clipboard/items?limit=30"}));
    // An empty list is published all the same: one "syncing" when the exchange starts and one
    // "ready" when it ends.
    EXPECT_EQ(snapshots, (std::vector<Published>{published(Kind::syncing), published(Kind::ready)}));

    // The spaces and the line break around the text must be gone in the posted body, while the
    // inner punctuation stays.
    copyText("  你好，世界 \n");
    nextCycle();
    // Request 0 is the first fetch, request 1 the upload and request 2 the fetch that follows it
    // within the same cycle.
    ASSERT_EQ(cloud.requests().size(), 3u);
    const tools::RecordedRequest post = cloud.requests()[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Authorization"), QByteArray("Bearer ") + QByteArray::fromStdString(token));
    EXPECT_EQ(tools::Json::parse(post.body.toStdString()),
              (tools::Json{{"project_key", "duvur-odozu-vidaru"}, {"item_type", "text"}, {"text", "你好，世界"},
                           {"device_id", "device-a"}, {"platform", "macos"}}));
    // The upload's fetch: within 30 s of the full one, and nothing seen yet, so no "since_ms".
    EXPECT_EQ(requestLines()[2], "GET /v1/clipboard/items?limit=30");
    ASSERT_EQ(coordinator.items().size(), 1u);
    const CloudItem stored = coordinator.items().front();
    EXPECT_EQ(stored.text, "你好，世界");
    EXPECT_EQ(snapshots.back(), published(Kind::ready, {stored.id}));
    const std::size_t publishedSoFar = snapshots.size();

    nextCycle();
    // The next fetch asks from one millisecond after the newest item seen. With an item created at
    // 5000 it sends since_ms=5001, so that item is not delivered a second time.
    EXPECT_EQ(requestLines().back(),
              "GET /v1/clipboard/items?limit=30&since_ms=" + std::to_string(stored.createdAtMs + 1));
    EXPECT_EQ(snapshots.size(), publishedSoFar) << "nothing changed, nothing published";
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"你好，世界"}));

    // The two cycles before this took a second each, so the clock now stands about 32 s after the
    // first full fetch, past the 30 s limit.
    clock.advanceBy(std::chrono::seconds(30));
    coordinator.synchronizeNow();
    settle();
    EXPECT_EQ(requestLines().back(), "GET /v1/clipboard/items?limit=30") << "a full fetch every 30 s";
}

TEST_F(CoordinatorTest, StartTwiceRunsOneCycleAndOneTimerAndStopEndsTheTimer) {
    const channels::ValueMap map = arguments(cloudUrl, token);
    // The configuration goes in through the source and not through configure(), which would begin
    // a cycle by itself. The single request counted below can then only come from start().
    configurationSource.setRuntime(&map);
    coordinator.start();
    coordinator.start();
    settle();
    EXPECT_EQ(cloud.requests().size(), 1u) << "the second start runs no cycle";
    // Advancing the scheduler lets the timer fire. Nothing in this test calls synchronizeNow, so
    // the second request proves that the timer runs, and that there is just one.
    scheduler.advanceBy(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(cloud.requests().size(), 2u) << "one timer, one cycle a second";
    coordinator.stop();
    // Three seconds would have brought up to three more cycles had the timer survived stop().
    scheduler.advanceBy(std::chrono::seconds(3));
    settle();
    EXPECT_EQ(cloud.requests().size(), 2u);
    coordinator.start();
    settle();
    EXPECT_EQ(cloud.requests().size(), 3u) << "started again after a stop";
}

TEST_F(CoordinatorTest, ARefusedUploadIsPostedAgainAndBlocksNewCopies) {
    configure(token);
    settle();
    // The scripted reply is used up by the next request on this path. A cycle uploads before it
    // fetches, so the POST gets the 500 and not a GET.
    cloud.scriptReply("/v1/clipboard/items", {.status = 500});
    copyText("first");
    nextCycle();
    EXPECT_EQ(snapshots.back(), published(Kind::error, {}, "连接失败，正在自动重试"));
    ASSERT_TRUE(coordinator.pendingUpload().has_value());

    // This copy is made while "first" is still pending. The coming cycle posts the pending text
    // again and leaves the new one alone, so each cycle carries at most one upload and the copies
    // keep their order.
    copyText("second");
    // Clearing makes index 0 the first request of this cycle, which must be the repeated POST.
    cloud.clearRequests();
    nextCycle();
    ASSERT_GE(cloud.requests().size(), 1u);
    EXPECT_EQ(cloud.requests()[0].method, "POST");
    EXPECT_NE(cloud.requests()[0].body.indexOf("first"), -1);
    EXPECT_FALSE(coordinator.pendingUpload().has_value());
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"first"})) << "the newer copy waits its turn";

    nextCycle();
    // The list is newest first, so the copy uploaded last stands in front.
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"second", "first"}));
}

// One way for an upload to fail: the reply scripted for the POST, and the speed at which settle()
// turns time while waiting for it.
struct PostFault {
    const char* name;
    tools::ScriptedReply reply;
    double speed;
};

// After each fault the copy must end up in the service exactly once. The danger lies on both
// sides: giving up loses the text, and posting blindly again after an unseen success stores it
// twice.
TEST_F(CoordinatorTest, APostFaultNeverLosesTheCopyNorStoresItTwice) {
    // A second service stands in as the redirect's target. It is there to record requests, so an
    // empty record at the end shows that no redirect was followed.
    tools::ReferenceService elsewhere;
    const auto elsewhereUrl = elsewhere.start().baseUrl.value().toString().toUtf8();
    // A fault without a status lets the service handle the request first, so the copy is stored
    // and only the answer is lost. With status 500 nothing is stored. The 40 s delay outlasts the
    // upload's 30 s limit, and the last row claims success in its status line though its body
    // cannot be read.
    const std::vector<PostFault> faults{
        {"302 to another service",
         {.status = 302, .body = QByteArray(), .headers = {{"Location", elsewhereUrl + "/v1/clipboard/items"}}}, 1.0},
        {"dropped after storing", {.fault = tools::ConnectionFault::CloseWithoutReply}, 1.0},
        {"dropped before storing", {.status = 500, .fault = tools::ConnectionFault::CloseWithoutReply}, 1.0},
        {"stalled past 30 s after storing", {.headDelay = std::chrono::seconds(40)}, 40.0},
        {"201 with a malformed body", {.status = 201, .body = QByteArray("{not json")}, 1.0},
    };
    int copyNumber = 0;
    std::vector<std::string> expectedStored;
    configure(token);
    settle();
    for (const PostFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const std::string text = "copy " + std::to_string(++copyNumber);
        cloud.scriptReply("/v1/clipboard/items", fault.reply);
        copyText(text);
        // The faulty cycle is written out instead of using nextCycle(), because it has to settle
        // at the row's own speed.
        clock.advanceBy(std::chrono::seconds(1));
        coordinator.synchronizeNow();
        settle(fault.speed);
        // These cycles give the coordinator time to post again or to find that the copy already
        // arrived. The pending upload must be gone after them.
        for (int cycle = 0; cycle < 3; ++cycle) nextCycle();
        EXPECT_FALSE(coordinator.pendingUpload().has_value());
        // The expected list grows at the front, as storedTexts() is newest first: after the second
        // row it is "copy 2", "copy 1". Earlier copies must stay younger than 300 s for the whole
        // table, or they would drop out of the comparison.
        expectedStored.insert(expectedStored.begin(), text);
        // A 201 counts as accepted even when its body is unreadable, so "copy 5" is not posted
        // again. The scripted answer replaced the storing, so it is missing from the service and
        // the list stays at four.
        if (fault.reply.status == 201) expectedStored.erase(expectedStored.begin());  // accepted, never stored
        EXPECT_EQ(storedTexts(), expectedStored);
        EXPECT_EQ(snapshots.back().state, State{.kind = Kind::ready});
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "the copy and the token never followed the redirect";
}

TEST_F(CoordinatorTest, AReplyForThePreviousAccountChangesNothing) {
    configure(token);
    settle();
    copyText("old account's copy");
    nextCycle();
    ASSERT_EQ(coordinator.items().size(), 1u);

    cloud.scriptReply("/v1/clipboard/items", {.headDelay = std::chrono::milliseconds(300)});
    // After 31 s the fetch is a full one, so its late reply does contain the old account's copy.
    // An incremental reply would be empty and could not show whether it was wrongly applied.
    clock.advanceBy(std::chrono::seconds(31));
    coordinator.synchronizeNow();  // a full fetch for the old account, which lists its copy, is in flight
    ASSERT_TRUE(coordinator.isSynchronizing());
    snapshots.clear();
    tools::AccountRegistry& accounts = cloud.api().accounts();
    const tools::Account second = accounts.create("13800000002", "second", "password-2");
    const std::string other = accounts.issueTokens(second.id).accessToken.toStdString();
    configure(other);  // new account: its first fetch starts at once
    settle();
    // The old reply is held back for 300 ms. Waiting 500 ms and then pumping gives it every chance
    // to arrive and be applied before the list is checked.
    pumpFor(std::chrono::milliseconds(500));
    mainThread.pump();
    EXPECT_TRUE(coordinator.items().empty());
    // The snapshots were cleared before the switch, so these two belong to the new account; a
    // third entry would mean that the old reply was published.
    EXPECT_EQ(snapshots, (std::vector<Published>{published(Kind::syncing), published(Kind::ready)}));
    const auto gets = cloud.requestsTo("/v1/clipboard/items");
    EXPECT_EQ(gets.back().header("Authorization"), QByteArray("Bearer ") + QByteArray::fromStdString(other));
}

TEST_F(CoordinatorTest, AnUploadInFlightAtAnAccountSwitchGoesOnWithoutTheOldToken) {
    configure(token);
    settle();
    // The delay falls on the POST, which leaves time to switch accounts after the service has
    // received it but before it answers.
    cloud.scriptReply("/v1/clipboard/items", {.headDelay = std::chrono::milliseconds(300)});
    copyText("posted as the old account");
    clock.advanceBy(std::chrono::seconds(1));
    coordinator.synchronizeNow();
    // Waits for the recorded request and not for the end of the exchange: the first fetch and the
    // POST make two, and at that moment the upload is still open.
    pumpUntil([&] { return cloud.requests().size() == 2u; });
    ASSERT_EQ(cloud.requests().back().method, "POST");

    tools::AccountRegistry& accounts = cloud.api().accounts();
    const tools::Account second = accounts.create("13800000004", "fourth", "password-4");
    const std::string other = accounts.issueTokens(second.id).accessToken.toStdString();
    configure(other);
    settle();
    pumpFor(std::chrono::milliseconds(500));
    mainThread.pump();
    const QByteArray oldBearer = QByteArray("Bearer ") + QByteArray::fromStdString(token);
    std::size_t oldTokenRequests = 0;
    // Each comparison adds 0 or 1. The two allowed requests are the first fetch and the POST
    // itself; a third would be the fetch that normally follows an upload, sent with a token that
    // is no longer current.
    for (const tools::RecordedRequest& request : cloud.requests()) oldTokenRequests += request.header("Authorization") == oldBearer;
    EXPECT_EQ(oldTokenRequests, 2u) << "the old upload's follow-up fetch was dropped";
    EXPECT_TRUE(coordinator.items().empty());
    EXPECT_FALSE(coordinator.pendingUpload().has_value());
}

TEST_F(CoordinatorTest, UnavailableStatesPublishOnceAndAForeignHttpOriginGetsNoToken) {
    const channels::ValueMap off{{"enabled", false}, {"baseUrl", cloudUrl}, {"accessToken", token}};
    coordinator.configure(&off);
    // The extra synchronizeNow() after each configure() meets the same unavailable state again and
    // must not publish it a second time, so two calls per state leave one snapshot per state.
    coordinator.synchronizeNow();
    const channels::ValueMap noToken{{"baseUrl", cloudUrl}};
    coordinator.configure(&noToken);
    coordinator.synchronizeNow();
    EXPECT_EQ(snapshots, (std::vector<Published>{published(Kind::disabled), published(Kind::loggedOut)}));

    const channels::ValueMap foreign = arguments("http://192.0.2.1:9", token);
    coordinator.configure(&foreign);
    // Checked without settling: the address is refused inside configure(), before an exchange
    // begins, so the error is published at once.
    EXPECT_FALSE(coordinator.isSynchronizing());
    EXPECT_EQ(snapshots.back(), published(Kind::error, {}, "同步地址不可用"));
    EXPECT_TRUE(cloud.requests().empty());
}

TEST_F(CoordinatorTest, CopyBackMarksTheContentAndIsNotCapturedOrUploaded) {
    configure(token);
    settle();
    // The item is made by hand and the service does not know it. The coordinator can therefore
    // recognise the content only from the copy back itself, not from its fetched list.
    CloudItem item{.id = 77, .text = "从另一台设备", .createdAtMs = clock.now().millisecondsSinceEpoch()};
    ASSERT_TRUE(coordinator.copyToPasteboard(item));
    EXPECT_EQ(contents.pasteboard().data(pasteboard::kPlainTextType), "从另一台设备");
    // The marker carries the item's id as decimal text.
    EXPECT_EQ(contents.pasteboard().data(MacosCloudClipboardCapture::kInternalCopyMarkerType), "77");
    cloud.clearRequests();
    nextCycle();
    nextCycle();
    for (const tools::RecordedRequest& request : cloud.requests()) EXPECT_EQ(request.method, "GET");

    // Copied again from elsewhere, without the marker: recognised by its signature.
    copyText("从另一台设备");
    nextCycle();
    for (const tools::RecordedRequest& request : cloud.requests()) EXPECT_EQ(request.method, "GET");
}

// Once the pasteboard is cleared the user's own content is gone, so an item that cannot be written
// must be found out before the clear. The table separates that case from a write refused
// afterwards, where the pasteboard is left empty.
TEST_F(CoordinatorTest, CopyBackChecksTheContentBeforeClearingAndWritesAnImageObject) {
    pasteboard::FakePasteboard& board = contents.pasteboard();
    const auto png = host::testing::encoded(host::testing::photograph(30, 20, 4), "png");
    const CloudItem image{.id = 4, .kind = CloudItem::Kind::image, .imageData = png, .mimeType = "image/png"};
    const CloudItem text{.id = 3, .text = "复制回来"};
    // Names what the pasteboard holds after the call, which decides the group of checks run for
    // the row.
    enum class Left { usersCopy, nothing, image, text };
    // "refuse" makes the fake pasteboard reject writes; "written" is the result expected from
    // copyToPasteboard().
    struct Case {
        const char* name;
        CloudItem item;
        bool refuse;
        bool written;
        Left left;
    };
    const std::vector<Case> cases{
        {"image without data", CloudItem{.id = 1, .kind = CloudItem::Kind::image, .mimeType = "image/png"}, false, false,
         Left::usersCopy},
        {"image that does not decode",
         CloudItem{.id = 2, .kind = CloudItem::Kind::image, .imageData = std::vector<std::uint8_t>{1, 2, 3}, .mimeType = "image/png"},
         false, false, Left::usersCopy},
        {"text refused after the clear", text, true, false, Left::nothing},
        {"image refused after the clear", image, true, false, Left::nothing},
        {"image", image, false, true, Left::image},
        {"text", text, false, true, Left::text},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Writes are allowed again first, since the row before may have left them refused. The
        // call record is emptied after the user's copy is in place, so it lists only what
        // copyToPasteboard() does.
        board.setRefuseWrites(false);
        board.simulateExternalCopyText("the user's own");
        board.forgetCalls();
        board.setRefuseWrites(row.refuse);
        EXPECT_EQ(coordinator.copyToPasteboard(row.item), row.written);
        const std::optional<std::string> marker = board.data(MacosCloudClipboardCapture::kInternalCopyMarkerType);
        switch (row.left) {
            case Left::usersCopy:
                EXPECT_EQ(board.data(pasteboard::kPlainTextType), "the user's own");
                // An unchanged text alone would not prove this, as it might have been written
                // back; the empty call record shows that the pasteboard was not touched.
                EXPECT_TRUE(board.calls().empty()) << "nothing cleared";
                break;
            case Left::nothing:
                EXPECT_TRUE(board.items().empty());
                break;
            case Left::image:
                ASSERT_TRUE(board.imageObject().has_value());
                EXPECT_EQ(board.imageObject()->size(), QSize(30, 20));
                // The image and its marker go in together. With two writes there would be a moment
                // when the image lies there unmarked and could be captured as a new copy.
                EXPECT_EQ(board.calls(), (std::vector<std::string>{"clear", "writeImage"})) << "one write with the marker";
                EXPECT_EQ(marker, "4");
                EXPECT_FALSE(board.data(pasteboard::kPlainTextType).has_value());
                break;
            case Left::text:
                EXPECT_EQ(board.data(pasteboard::kPlainTextType), "复制回来");
                EXPECT_EQ(board.calls(), (std::vector<std::string>{"clear", "writeItems 1"}));
                EXPECT_EQ(marker, "3");
                EXPECT_FALSE(board.imageObject().has_value());
                break;
        }
    }
}

TEST_F(CoordinatorTest, ADestroyedCoordinatorIgnoresItsRequestAndCompressionInFlight) {
    int published = 0;
    {
        Coordinator doomed{{scheduler, network, contents.pasteboard(), capture, mainThread, worker, configurationSource}};
        // The counter is declared outside the inner scope, so the callback's reference stays valid
        // even if it were called after the coordinator is gone.
        doomed.setOnSnapshot([&published](const State&, const std::vector<CloudItem>&) { ++published; });
        configure(token);  // the fixture's coordinator shares the configuration source
        settle();
        doomed.synchronizeNow();
        settle();
        FakePasteboardCaptureReader::Copy copy;
        copy.types[std::string(pasteboard::kPngType)] =
            host::testing::encoded(host::testing::photograph(640, 480, 5), "png");
        contents.simulateExternalCopy(std::move(copy));
        clock.advanceBy(std::chrono::seconds(1));
        cloud.scriptReply("/v1/clipboard/items", {.headDelay = std::chrono::milliseconds(200)});
        doomed.synchronizeNow();  // a capture whose compression runs on the worker
        ASSERT_TRUE(doomed.isSynchronizing());
        // Set back just before the scope ends, so only callbacks from the destruction onwards are
        // counted.
        published = 0;
    }
    // The worker's tasks end first, then the loop runs for longer than the scripted 200 ms delay,
    // and the pump then runs whatever was queued. Each of these is a way in which a late result
    // could reach the destroyed coordinator.
    worker.waitUntilIdle();
    pumpFor(std::chrono::milliseconds(400));
    mainThread.pump();
    EXPECT_EQ(published, 0);
}

// Device B has its own pasteboard, capture and preferences but shares the worker, the main-thread
// queue, the network and the clock with device A, so the only path between their contents is the
// service.
TEST_F(CoordinatorTest, TwoDevicesOnOneAccountShareItemsAndUploadNothingTwice) {
    FakePasteboardCaptureReader otherContents;
    MacosCloudClipboardCapture otherCapture{{otherContents.pasteboard(), otherContents, mainThread, worker,
                                             std::make_shared<QtJpegEncoder>()}};
    prefs::RecordingPreferenceStore otherPreferences;
    MacosCloudClipboardConfigurationSource otherSource{otherPreferences, "https://built.in.example"};
    Coordinator deviceB{{scheduler, network, otherContents.pasteboard(), otherCapture, mainThread, worker, otherSource}};
    const channels::ValueMap bArguments{{"baseUrl", cloudUrl}, {"accessToken", token}, {"deviceId", "device-b"}};
    configure(token);
    settle();
    deviceB.configure(&bArguments);
    // settle() watches only the fixture's coordinator, so B's exchange needs its own wait, with
    // the same pumping of the main-thread queue.
    pumpUntil([&] { mainThread.pump(); return !deviceB.isSynchronizing(); });

    copyText("来自 A 的文字");
    nextCycle();
    FakePasteboardCaptureReader::Copy image;
    image.types[std::string(pasteboard::kPngType)] = host::testing::encoded(host::testing::photograph(80, 60, 6), "png");
    contents.simulateExternalCopy(std::move(image));
    clock.advanceBy(std::chrono::seconds(1));
    coordinator.synchronizeNow();
    settle();
    ASSERT_EQ(coordinator.items().size(), 2u);

    deviceB.synchronizeNow();
    pumpUntil([&] { mainThread.pump(); return !deviceB.isSynchronizing(); });
    ASSERT_EQ(deviceB.items().size(), 2u);
    // The newest item comes first, so the image copied later is at index 0 and the text at index
    // 1. It is held by value because the cycles below may change the list.
    const CloudItem text = deviceB.items()[1];
    EXPECT_EQ(text.text, "来自 A 的文字");
    ASSERT_TRUE(deviceB.copyToPasteboard(text));
    // Several rounds on both sides, because an echo could take more than one cycle: B might upload
    // what it copied back, and A might then take that up as something new.
    for (int cycle = 0; cycle < 3; ++cycle) {
        clock.advanceBy(std::chrono::seconds(1));
        deviceB.synchronizeNow();
        pumpUntil([&] { mainThread.pump(); return !deviceB.isSynchronizing(); });
        coordinator.synchronizeNow();
        settle();
    }
    // All requests on the path less the GETs leaves the POSTs: one for the text and one for the
    // image.
    EXPECT_EQ(cloud.requestsTo("/v1/clipboard/items").size() - [&] {
        std::size_t gets = 0;
        for (const auto& request : cloud.requestsTo("/v1/clipboard/items")) gets += request.method == "GET" ? 1 : 0;
        return gets;
    }(), 2u) << "one POST per copy of A, none of B";
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"[image]", "来自 A 的文字"}));
    EXPECT_EQ(deviceB.items().size(), 2u);
}

TEST_F(CoordinatorTest, AnImageCopyIsPostedInBase64WithItsMimeType) {
    configure(token);
    settle();
    FakePasteboardCaptureReader::Copy copy;
    copy.types[std::string(pasteboard::kPngType)] = host::testing::encoded(host::testing::photograph(80, 60, 9), "png");
    contents.simulateExternalCopy(std::move(copy));
    // The exchange counts as running while the image is compressed on the worker, so this one call
    // covers the capture, the upload and the fetch after it.
    nextCycle();
    const auto posts = [&] {
        std::vector<tools::RecordedRequest> found;
        for (const tools::RecordedRequest& request : cloud.requests()) {
            if (request.method == "POST") found.push_back(request);
        }
        return found;
    }();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].header("Content-Type"), "application/json");
    const tools::Json body = tools::Json::parse(posts[0].body.toStdString());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    // Sorted so that the check covers the exact set of keys and not their order in the body. An
    // image carries no "text" key.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "image_base64", "item_type", "mime_type", "platform",
                                              "project_key"}));
    EXPECT_EQ(body.at("item_type"), "image");
    EXPECT_EQ(body.at("platform"), "macos");
    const std::string encoded = body.at("image_base64").get<std::string>();
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    const QByteArray sent = QByteArray::fromBase64(QByteArray::fromStdString(encoded));
    const QImage picture = host::testing::decoded(host::testing::Bytes(sent.begin(), sent.end()));
    // The size survives the preparation. The image format is not fixed here; the listing below is
    // compared with whatever MIME type was posted.
    EXPECT_EQ(picture.size(), QSize(80, 60));

    ASSERT_EQ(coordinator.items().size(), 1u) << "listed by the fetch that follows the upload";
    const CloudItem& listed = coordinator.items().front();
    EXPECT_EQ(listed.kind, CloudItem::Kind::image);
    EXPECT_EQ(listed.mimeType, body.at("mime_type").get<std::string>());
    ASSERT_TRUE(listed.imageData.has_value());
    // The listed bytes must equal the posted ones exactly, which shows that the base64 is undone
    // without loss on the way back.
    EXPECT_EQ(*listed.imageData, SharedImageBytes(std::vector<std::uint8_t>(sent.begin(), sent.end())));
}

// Counts the tasks handed to the worker and the threads they ran on.
class ObservedWorker final : public ImagePreparationWorker {
public:
    // Keeps only a reference, so the wrapped worker has to outlive this object.
    explicit ObservedWorker(ImagePreparationWorker& inner) : inner_(inner) {}
    // The thread is noted inside the wrapped task, so it is the one that really runs the work and
    // not the one that handed it over. It is noted before the task starts, so a reader may see the
    // entry while the task is still running.
    void run(Task task) override {
        inner_.run([this, task = std::move(task)] {
            {
                // The inner block releases the lock before the task runs. Holding it longer would
                // make threads() on the main thread wait for the whole task.
                const std::lock_guard lock(mutex_);
                threads_.push_back(std::this_thread::get_id());
            }
            task();
        });
    }
    // Returns a copy made under the lock, so the caller can look through it while the worker adds
    // more.
    std::vector<std::thread::id> threads() const {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    ImagePreparationWorker& inner_;
    mutable std::mutex mutex_;
    std::vector<std::thread::id> threads_;
};

TEST_F(CoordinatorTest, TheReplyIsReadOnTheWorkerAndAppliedOnTheMainThread) {
    // Only the coordinator gets the observed worker; the capture keeps the plain one. The tasks
    // counted are therefore the coordinator's own.
    ObservedWorker parser(worker);
    Coordinator observed{{scheduler, network, contents.pasteboard(), capture, mainThread, parser, configurationSource}};
    const channels::ValueMap map = arguments(cloudUrl, token);
    configurationSource.setRuntime(&map);
    observed.synchronizeNow();
    // This wait leaves the main-thread queue alone on purpose. Pumping it here would apply the
    // reply and spoil the check that the exchange is still open.
    pumpUntil([&] { return !parser.threads().empty(); });
    // The thread is recorded before the parse begins, so the test must wait for the worker to
    // finish before it can rely on the result being queued.
    worker.waitUntilIdle();
    ASSERT_EQ(parser.threads().size(), 1u);
    EXPECT_NE(parser.threads().front(), std::this_thread::get_id());
    EXPECT_TRUE(observed.isSynchronizing()) << "nothing applied before the main thread takes it";
    mainThread.pump();
    EXPECT_FALSE(observed.isSynchronizing());
}

// Items live for 300 s. The clock passes 298, 299 and 301 s of age, so that the limit is crossed
// while a request is open.
TEST_F(CoordinatorTest, ItemsExpiringDuringAnExchangeArePublishedWhenItEnds) {
    configure(token);
    settle();
    copyText("soon gone");
    nextCycle();
    ASSERT_EQ(coordinator.items().size(), 1u);
    clock.advanceBy(std::chrono::seconds(298));
    coordinator.synchronizeNow();
    settle();
    ASSERT_EQ(coordinator.items().size(), 1u) << "298 s old, still listed";
    const std::size_t before = snapshots.size();
    clock.advanceBy(std::chrono::seconds(1));
    coordinator.synchronizeNow();  // an exchange starts
    ASSERT_TRUE(coordinator.isSynchronizing());
    clock.advanceBy(std::chrono::seconds(2));
    coordinator.synchronizeNow();  // 301 s old: expired during the exchange
    // The item leaves the list at once, although the snapshot that tells of it waits for the
    // exchange to end.
    EXPECT_TRUE(coordinator.items().empty());
    EXPECT_EQ(snapshots.size(), before) << "nothing published while the exchange runs";
    settle();
    // One snapshot covers both the end of the exchange and the lost item: "ready" with no ids.
    EXPECT_EQ(snapshots.size(), before + 1);
    EXPECT_EQ(snapshots.back(), published(Kind::ready));
}

TEST_F(CoordinatorTest, ACompressionInFlightAtAnAccountSwitchUploadsNothingForTheOldAccount) {
    configure(token);
    settle();
    FakePasteboardCaptureReader::Copy copy;
    // A large picture, so that its compression is still under way when the account changes.
    copy.types[std::string(pasteboard::kPngType)] =
        host::testing::encoded(host::testing::photograph(1200, 900, 10), "png");
    contents.simulateExternalCopy(std::move(copy));
    clock.advanceBy(std::chrono::seconds(1));
    coordinator.synchronizeNow();  // the capture compresses on the worker
    ASSERT_TRUE(coordinator.isSynchronizing());
    // Still only the first fetch: the upload cannot be sent until the compressed bytes are there.
    EXPECT_EQ(cloud.requests().size(), 1u);

    tools::AccountRegistry& accounts = cloud.api().accounts();
    const tools::Account second = accounts.create("13800000005", "fifth", "password-5");
    const std::string other = accounts.issueTokens(second.id).accessToken.toStdString();
    snapshots.clear();
    configure(other);  // the new account's first fetch starts at once
    // The new fetch has started but has not reached the service, since the event loop has not
    // turned yet. The wait that follows turns it.
    ASSERT_EQ(cloud.requests().size(), 1u);
    pumpUntil([&] { return cloud.requests().size() == 2u; });
    EXPECT_EQ(cloud.requests().back().header("Authorization"), QByteArray("Bearer ") + QByteArray::fromStdString(other));
    // Lets the old compression finish and its result reach the main thread, and the cycles after
    // it give a stale result time to be posted.
    worker.waitUntilIdle();
    settle();
    for (int cycle = 0; cycle < 3; ++cycle) nextCycle();
    worker.waitUntilIdle();
    settle();
    const QByteArray oldBearer = QByteArray("Bearer ") + QByteArray::fromStdString(token);
    for (const tools::RecordedRequest& request : cloud.requests()) {
        // A POST under the new token does not fail the test; what must not happen is one that
        // bears the old account's token.
        if (request.method == "POST") {
            EXPECT_NE(request.header("Authorization"), oldBearer);
        }
    }
    EXPECT_EQ(snapshots.front(), published(Kind::syncing));
    for (const Published& entry : snapshots) EXPECT_NE(entry.state.kind, Kind::error);
}

struct FetchFault {
    const char* name;
    tools::ScriptedReply reply;
    double speed;
    std::optional<Published> ending;  // none: a failure that keeps the list
};

// Separates failures of the transfer, which keep the last list and publish an error, from a 200
// whose body holds no readable items, which counts as an empty list.
TEST_F(CoordinatorTest, FetchFaultsKeepOrEmptyTheListAsTheReplyDeserves) {
    configure(token);
    settle();
    copyText("listed");
    nextCycle();
    ASSERT_EQ(coordinator.items().size(), 1u);
    const std::int64_t listed = coordinator.items().front().id;
    // Built once the id is known: after a failure the snapshot still names the listed copy beside
    // the error message.
    const Published failed = published(Kind::error, {listed}, "连接失败，正在自动重试");
    tools::ReferenceService elsewhere;
    const auto elsewhereUrl = elsewhere.start().baseUrl.value().toString().toUtf8();
    // The 15 s delay outlasts the fetch's 12 s limit. The last three bodies arrive complete with
    // status 200, so they end "ready", and on a full fetch they empty the list.
    const std::vector<FetchFault> faults{
        {"stalled past 12 s", {.headDelay = std::chrono::seconds(15)}, 20.0, failed},
        {"40 MB body", {.status = 200, .body = QByteArray(40 * 1024 * 1024, ' ')}, 1.0, failed},
        {"302 to another service",
         {.status = 302, .body = QByteArray(), .headers = {{"Location", elsewhereUrl + "/v1/clipboard/items"}}}, 1.0,
         failed},
        {"truncated JSON", {.status = 200, .body = QByteArray(R"({"items":[{"id":1)")}, 1.0,
         published(Kind::ready)},
        {"items not an array", {.status = 200, .body = QByteArray(R"({"items":{"id":1}})")}, 1.0,
         published(Kind::ready)},
        {"an HTML page", {.status = 200, .body = QByteArray("<html><body>维护中</body></html>"),
                          .contentType = "text/html"}, 1.0, published(Kind::ready)},
    };
    // The copy must stay under 300 s old through the whole table, as later rows fetch it again.
    // The clock steps add up to 158 s, plus the stall; each further row that ends ready adds 62 s.
    for (const FetchFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each row starts from the listed copy; a row that ends ready needs
        // a full fetch (an empty list after a failure can only come from one).
        if (coordinator.items().empty()) {
            clock.advanceBy(std::chrono::seconds(31));
            coordinator.synchronizeNow();
            settle();
        }
        ASSERT_EQ(coordinator.items().size(), 1u);
        const bool full = fault.ending->state.kind == Kind::ready;
        cloud.scriptReply("/v1/clipboard/items", fault.reply);
        // 31 s forces a full fetch, whose reply replaces the list. After 1 s the fetch is
        // incremental.
        clock.advanceBy(std::chrono::seconds(full ? 31 : 1));
        cloud.clearRequests();
        coordinator.synchronizeNow();
        settle(fault.speed);
        ASSERT_TRUE(fault.ending.has_value());
        EXPECT_EQ(snapshots.back(), *fault.ending);
        ASSERT_EQ(requestLines().size(), 1u) << "one GET, not retried within the cycle";
        // rfind from position 0 tests for a prefix, so the same check accepts a full fetch and one
        // that goes on with "&since_ms=".
        EXPECT_EQ(requestLines().front().rfind("GET /v1/clipboard/items?limit=30", 0), 0u);
        EXPECT_EQ(coordinator.items().size(), fault.ending->ids.size()) << "the list as published";
        EXPECT_FALSE(coordinator.pendingUpload().has_value());
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "the token never followed the redirect";
}

TEST_F(CoordinatorTest, NoLogLineCarriesTheTokenOrTheAccountIdentity) {
    // Opened before the first configure(), so the log of the whole run is searched, from the first
    // fetch to the account switch.
    const orvane::testing::LogCapture log;
    configure(token);
    settle();
    copyText("secret-free text");
    nextCycle();
    // With the upload done, the next request is a fetch, so this one fails and whatever is logged
    // about the failure is searched too.
    cloud.scriptReply("/v1/clipboard/items", {.fault = tools::ConnectionFault::CloseWithoutReply});
    nextCycle();
    tools::AccountRegistry& accounts = cloud.api().accounts();
    const tools::Account second = accounts.create("13800000003", "third", "password-3");
    const std::string other = accounts.issueTokens(second.id).accessToken.toStdString();
    configure(other);
    settle();
    const std::string messages = log.allMessages();
    for (const std::string& secret : {token, other}) EXPECT_EQ(messages.find(secret), std::string::npos);
    EXPECT_EQ(messages.find(cloudUrl + "|"), std::string::npos);
}

TEST(MacosCloudClipboardCoordinatorParse, ReadsOnlyCanonicalNamesAndSkipsBadObjectsOneByOne) {
    const base::Instant now = base::Instant::fromSecondsSinceEpoch(1'800'000'000);
    const std::int64_t nowMs = now.millisecondsSinceEpoch();
    // The limit for a decoded image is 262144 bytes. One encoded text lies exactly on it and the
    // other a single byte over.
    const std::string image262144 = QByteArray(262144, 'x').toBase64().toStdString();
    const std::string image262145 = QByteArray(262145, 'x').toBase64().toStdString();
    // Each row tries one rule. Ages are measured against 300 s, so 299'000 ms is kept and 301'000
    // is dropped. Numbers may come as digits in a string, but "1.8e12" reads as 0 and is therefore
    // far too old. Blank text, an image over the limit and base64 that cannot be decoded drop only
    // their own row.
    tools::Json items = tools::Json::array({
        {{"id", 1}, {"created_at_ms", nowMs - 299'000}, {"text", " kept \n"}, {"platform", " ios\n "}},
        {{"id", 2}, {"created_at_ms", nowMs - 301'000}, {"text", "too old"}},
        {{"id", 3}, {"created_at_ms", std::to_string(nowMs - 1000)}, {"item_type", "IMAGE"}, {"text", ""}},
        {{"id", 4}, {"created_at_ms", "1.8e12"}, {"text", "exponent reads 0"}},
        {{"id", "5"}, {"created_at_ms", static_cast<double>(nowMs - 2000) + 0.7}, {"item_type", "image"},
         {"image_base64", image262144}},
        {{"id", 6}, {"created_at_ms", nowMs - 3000}, {"item_type", "image"}, {"image_base64", image262145}},
        {{"id", 7}, {"created_at_ms", nowMs - 4000}, {"item_type", "image"}, {"image_base64", "AQID"},
         {"mime_type", ""}},
        {{"id", 8}, {"created_at_ms", nowMs - 5000}, {"text", std::string(4001, 'a')}, {"content_size", "12"}},
        {{"id", 9}, {"created_at_ms", nowMs - 6000}, {"text", "   \n "}},
        {{"id", 10}, {"created_at_ms", nowMs - 7000}, {"item_type", "image"}, {"image_base64", "!!"}},
        {{"identifier", 11}, {"createdAt", nowMs}, {"content", "aliases are not read"}},
    });
    const auto body = QByteArray::fromStdString(tools::Json{{"items", items}}.dump());
    const std::vector<CloudItem> parsed = Coordinator::parseItems(body, now);
    std::vector<std::int64_t> ids;
    for (const CloudItem& item : parsed) ids.push_back(item.id);
    // Sorted by creation time, newest first, and not by id or input order: the ages are 2, 4, 5
    // and 299 s.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 7, 8, 1}));
    ASSERT_EQ(parsed.size(), 4u);
    // The fraction .7 is cut off and not rounded up. A missing "mime_type" becomes "image/png",
    // while one that is present but empty stays empty, as the next item shows.
    EXPECT_EQ(parsed[0].createdAtMs, nowMs - 2000);
    EXPECT_EQ(parsed[0].mimeType, "image/png");
    EXPECT_EQ(parsed[0].imageData->size(), 262144u);
    EXPECT_EQ(parsed[1].mimeType, "");
    // A text of 4001 characters is shortened to 4000 and not dropped.
    EXPECT_EQ(parsed[2].text.size(), 4000u);
    EXPECT_EQ(parsed[2].contentSize, 12);
    EXPECT_EQ(parsed[3].text, "kept");
    // The platform loses only its outer spaces: " ios\n " keeps the line break, whereas the text
    // above loses that as well.
    EXPECT_EQ(parsed[3].platform, "ios\n");

    tools::Json many = tools::Json::array();
    // Item n is n milliseconds old, so id 1 is the newest and id 31 the oldest. The cap of 30 must
    // cut id 31, which leaves 30 at the end.
    for (int id = 1; id <= 31; ++id) many.push_back({{"id", id}, {"created_at_ms", nowMs - id}, {"text", "t"}});
    const std::vector<CloudItem> newest = Coordinator::parseItems(QByteArray::fromStdString(tools::Json{{"items", many}}.dump()), now);
    ASSERT_EQ(newest.size(), 30u);
    EXPECT_EQ(newest.back().id, 30);

    // Neither a body that cannot be parsed nor one with the wrong shape raises an error; both give
    // an empty list. In the last one the number is skipped as no object, and the object lacks a
    // creation time.
    for (const char* unreadable : {"<html>oops</html>", "{\"items\":[{\"id\":1", "{\"items\":{}}", "[]",
                                   "{\"items\":[1,{\"id\":1,\"text\":\"x\"}]}"}) {
        EXPECT_TRUE(Coordinator::parseItems(QByteArray(unreadable), now).empty()) << unreadable;
    }
    EXPECT_TRUE(Coordinator::parseItems(std::nullopt, now).empty());
}

// The map keeps all its keys even when the item has nothing to put in them, so a reader need not
// test for missing ones.
TEST(MacosCloudClipboardCoordinatorSnapshot, ItemMapHasTheKeysAndTypes) {
    const CloudItem image{.id = 9, .kind = CloudItem::Kind::image, .mimeType = "image/png", .contentSize = 3, .createdAtMs = 5,
                     .platform = "android"};
    const channels::ValueMap map = Coordinator::itemMap(image);
    EXPECT_EQ(map.get("id").asInt64(), 9);
    EXPECT_EQ(*map.get("type").asString(), "image");
    EXPECT_EQ(*map.get("image_base64").asString(), "") << "no data, empty text";
    CloudItem withData = image;
    // The first byte, 0xff, makes the first base64 character "/", which the URL-safe alphabet
    // would write as "_". Four bytes also leave a remainder, so the "==" padding is checked as
    // well.
    withData.imageData = std::vector<std::uint8_t>{0xff, 0x00, 0x10, 0x20};
    EXPECT_EQ(*Coordinator::itemMap(withData).get("image_base64").asString(), "/wAQIA==") << "standard, no line breaks";
    EXPECT_EQ(*map.get("mime_type").asString(), "image/png");
    EXPECT_EQ(map.get("content_size").asInt64(), 3);
    EXPECT_EQ(map.get("created_at_ms").asInt64(), 5);
    EXPECT_EQ(*map.get("platform").asString(), "android");
    EXPECT_EQ(*map.get("text").asString(), "");
    // Eight keys have been read above, so a key added to the map fails here until the test knows
    // of it.
    EXPECT_EQ(map.size(), 8u);
}

}  // namespace
}  // namespace orvane::host
