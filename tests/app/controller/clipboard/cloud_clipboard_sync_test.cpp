// The cloud clipboard's pull against the reference service, the refresh
// chain on the host and the clipboard section's operations, on virtual time.
#include "tests/app/controller/controller_scenario.h"

#include "app/controller/clipboard/cloud_clipboard_sync.h"
#include "base/qt/detach.h"

#include <QByteArray>

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using controller::newestRemoteClipboardCandidate;

// Drives the controller's clipboard pull by seeding items into the reference service, moving
// virtual time by one poll and reading what reached the fake host. The start helper lets the
// start-up's own pull and exchanges end first, so later counts belong to the test's steps. An
// item's key is remembered in the state only once the host confirms the write, and the tests
// follow that key along with the number of calls. Further tests hold the host's refresh answers to
// check the order of the chain, and a plain table checks how the newest candidate is chosen.
class CloudClipboardSyncTest : public ControllerScenario {
protected:
    // Consent, the completed guide and the session are stored before the controller starts,
    // because it loads them as it comes up. The waits after that keep a late start-up pull from
    // being mistaken for the first tick's.
    void start(bool signedIn) {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        // Stays 0 when signed out, so seeding an item for the account only makes sense after a
        // signed-in start.
        if (signedIn) accountId = storeDemoSession().user.id;
        startController();
        waitFor([&] { return state().loaded && state().postPrivacyServicesStarted; }, "the load");
        waitFor([&] { return !state().pullingRemoteClipboard; }, "the start-up's pull");
        waitForStartUpExchanges();
        settle();
    }
    // Call it after start(true), which sets the account id the item is filed under.
    void seed(base::Json item) { service.api().seedClipboardItem(accountId, std::move(item)); }
    // One poll tick, then the pull's exchange with the service to its end.
    void tick() {
        // Total and step are equal, so the clock moves in a single jump of 3 s and one poll falls
        // due.
        advance(std::chrono::seconds(3), std::chrono::seconds(3));
        waitFor([&] { return !state().pullingRemoteClipboard; }, "the pull");
    }
    // Counts attempts, including those the host answers with false; clipboardWrites grows only
    // with confirmed ones. After the refused write below, the count is 2 while the list still
    // holds 1.
    int writeCalls() const { return host->count("writeClipboardContent"); }

    std::int64_t accountId = 0;
};

TEST_F(CloudClipboardSyncTest, ThePollWritesEachNewerRemoteItemOnceAndRetriesAnUnconfirmedWrite) {
    start(true);
    seed({{"id", 1}, {"item_type", "text"}, {"text", "来自手机"}, {"platform", "android"}, {"created_at_ms", 1000}});
    tick();
    ASSERT_EQ(host->clipboardWrites.size(), 1u);
    EXPECT_EQ(host->clipboardWrites.back()["text"], "来自手机");
    EXPECT_EQ(state().lastAppliedRemoteClipboardKey, "1");
    tick();
    EXPECT_EQ(writeCalls(), 1) << "the same item is not written again";

    seed({{"id", 2}, {"item_type", "text"}, {"text", "较新的"}, {"platform", "ios"}, {"created_at_ms", 2000}});
    // Refuses just the next write. The key stays at "1", so the following tick finds item 2 still
    // unapplied and writes it again, this time with success.
    host->clipboardWriteAnswers = {false};
    tick();
    EXPECT_EQ(writeCalls(), 2);
    EXPECT_EQ(host->clipboardWrites.size(), 1u);
    EXPECT_EQ(state().lastAppliedRemoteClipboardKey, "1") << "an unconfirmed write is not remembered";
    tick();
    EXPECT_EQ(writeCalls(), 3);
    EXPECT_EQ(host->clipboardWrites.back()["text"], "较新的");
    EXPECT_EQ(state().lastAppliedRemoteClipboardKey, "2");

    // The asterisk is outside the Base64 alphabet, so decoding fails. The item is the newest, yet
    // nothing older is written in its place and the key stays at "2".
    seed({{"id", 3}, {"item_type", "image"}, {"image_base64", "iVBO*w=="}, {"platform", "ohos"}, {"created_at_ms", 3000}});
    tick();
    EXPECT_EQ(writeCalls(), 3) << "invalid Base64 writes nothing";
    EXPECT_EQ(state().lastAppliedRemoteClipboardKey, "2");

    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // Newer than the undecodable item, so the pull gets past that one without it being removed
    // from the service.
    seed({{"id", 4}, {"item_type", "image"}, {"image_base64", png.toBase64().toStdString()}, {"mime_type", "image/jpeg"},
          {"platform", "windows"}, {"created_at_ms", 4000}});
    tick();
    ASSERT_EQ(writeCalls(), 4);
    const base::Json& image = host->clipboardWrites.back();
    EXPECT_EQ(image["type"], "image");
    EXPECT_EQ(image["mimeType"], "image/jpeg");
    std::vector<int> expectedBytes(png.begin(), png.end());
    // Where char is signed, a byte such as 0x89 becomes -119 as an int; the mask brings it back to
    // 137, the unsigned form the host receives.
    for (int& byte : expectedBytes) byte &= 0xff;
    EXPECT_EQ(image["bytes"].get<std::vector<int>>(), expectedBytes);
    EXPECT_EQ(state().lastAppliedRemoteClipboardKey, "4");
}

TEST_F(CloudClipboardSyncTest, WithTheSettingOffThePullWritesNothingButTheSectionsListStillDoes) {
    start(true);
    // The setting is on by default, so one toggle turns it off; the assertion after it guards that
    // assumption.
    finish(home->cloudClipboard().toggleCloudClipboardSync());
    ASSERT_FALSE(state().settings.cloudClipboardSync);
    seed({{"id", 7}, {"item_type", "text"}, {"text", "别处复制"}, {"platform", "android"}, {"created_at_ms", 1000}});
    // Cleared after the toggle, so the empty record below proves that the tick itself sent no
    // request, not merely that its answer was ignored.
    service.clearRequests();
    tick();
    EXPECT_EQ(writeCalls(), 0);
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/clipboard/items")).empty());

    // Kept as designed: the clipboard section's list applies the newest item whatever the switch says.
    const auto items = finish(views.home()->actions.loadCloudClipboardItems());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(writeCalls(), 1);

    finish(views.home()->actions.deleteCloudClipboardItem(QStringLiteral("7")));
    // An empty list on a fresh load shows that the deletion reached the service.
    EXPECT_TRUE(finish(views.home()->actions.loadCloudClipboardItems()).empty());
}

TEST_F(CloudClipboardSyncTest, AHeldRefreshMakesLaterOnesWaitAndAFailedOneFailsOnlyItsCaller) {
    start(true);
    // The start-up may have refreshed already, so later counts are taken relative to this one.
    const int before = host->count("refresh");
    // Held calls stay unanswered until the test answers them, which keeps the first refresh
    // running while the second is asked for.
    host->macosClipboard.hold("refresh");
    std::optional<bool> firstFailed;
    std::optional<bool> secondFailed;
    // Started without being awaited: a QCoro task runs at once and goes on after its handle is
    // dropped. The optional stays empty until the call ends, which tells still waiting from
    // succeeded. It is written through a reference, so both locals must outlive the tasks.
    const auto watchOutcome = [](QCoro::Task<> task, std::optional<bool>& failed) -> QCoro::Task<> {
        try {
            co_await std::move(task);
            failed = false;
        } catch (const controller::ClipboardHostCallFailed&) {
            failed = true;
        }
    };
    watchOutcome(views.home()->actions.syncCurrentDeviceClipboard(), firstFailed);
    watchOutcome(views.home()->actions.syncCurrentDeviceClipboard(), secondFailed);
    settle();
    EXPECT_EQ(host->count("refresh"), before + 1) << "the second waits for the first";

    ASSERT_EQ(host->macosClipboard.pending().size(), 1u);
    // Fails the first step only. Its caller sees the exception, and the second refresh is sent to
    // the host afterwards.
    host->macosClipboard.pending().front().error("refresh_failed", "network down");
    settle();
    EXPECT_EQ(firstFailed, true);
    EXPECT_EQ(host->count("refresh"), before + 2) << "the chain goes on after a failed step";
    EXPECT_FALSE(secondFailed.has_value());
    // The newest pending call is the second refresh; answering it lets the other caller finish
    // without a failure.
    host->macosClipboard.pending().back().success(channels::Value(channels::ValueMap{}));
    settle();
    EXPECT_EQ(secondFailed, false);
}

TEST_F(CloudClipboardSyncTest, TurningOnSignedOutAsksForSignInAndAnAbandonedSignInChangesNothing) {
    start(false);
    // Sets the answer for a sign-in page that is only presented by the second toggle.
    views.answerDismissed(ViewKind::authPage);
    const int configures = host->count("configure");
    finish(home->cloudClipboard().toggleCloudClipboardSync());
    EXPECT_FALSE(state().settings.cloudClipboardSync);
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0) << "turning it off never asks";
    EXPECT_EQ(host->count("configure"), configures + 1);
    EXPECT_EQ(host->recordsOf("configure").back().arguments["enabled"], false);
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已关闭多端剪贴板同步"));

    finish(home->cloudClipboard().toggleCloudClipboardSync());
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 1);
    EXPECT_FALSE(state().settings.cloudClipboardSync);
    // Read back from the store, so a setting saved too early would be caught even if the state in
    // memory looked right.
    EXPECT_FALSE(run(store->loadSettings()).cloudClipboardSync);
    EXPECT_EQ(host->count("configure"), configures + 1);
}

TEST_F(CloudClipboardSyncTest, SignedOutTheSectionsListIsEmptyWithoutARequest) {
    start(false);
    service.clearRequests();
    EXPECT_TRUE(finish(views.home()->actions.loadCloudClipboardItems()).empty());
    EXPECT_TRUE(service.requests().empty());
}

// The type follows from the image data: with any it is "image", otherwise "text". Without a time
// createdAt stays unset, which the ordering cases rely on.
CloudClipboardItem item(std::string id, std::string platform, std::string text, std::optional<std::int64_t> ms,
                        std::string image = "") {
    CloudClipboardItem made;
    made.id = std::move(id);
    made.platform = std::move(platform);
    made.text = std::move(text);
    made.imageBase64 = std::move(image);
    made.type = made.imageBase64.empty() ? "text" : "image";
    if (ms) made.createdAt = base::Instant::fromMillisecondsSinceEpoch(*ms);
    return made;
}

TEST(RemoteClipboardCandidate, TheNewestItemOfAnotherPlatformWithContentWins) {
    // Each row pairs a tempting wrong choice with the right one. In the first, " MacOS " at 3000
    // is newer than "android" at 1000, but trimmed and compared without case it is this platform,
    // so "b" wins.
    const struct {
        const char* name;
        std::vector<CloudClipboardItem> items;
        std::optional<std::string> chosen;
    } cases[] = {
        {"this platform in any case, with blanks, is never taken",
         {item("a", " MacOS ", "x", 3000), item("b", "android", "y", 1000)}, "b"},
        {"only this platform", {item("a", "macos", "x", 3000), item("b", "MACOS\t", "y", 4000)}, std::nullopt},
        {"an item without text or image is skipped",
         {item("new", "ios", "", 5000), item("old", "ios", "文字", 1000)}, "old"},
        {"image data alone qualifies", {item("img", "ios", "", 5000, "AAAA"), item("t", "ios", "文字", 1000)}, "img"},
        {"an item without an id is skipped", {item("", "ios", "x", 5000), item("b", "ios", "y", 1000)}, "b"},
        {"items without a time come last",
         {item("untimed", "ios", "x", std::nullopt), item("timed", "ios", "y", 1000)}, "timed"},
        {"the newest by time, not by position",
         {item("older", "ios", "x", 1000), item("newer", "ohos", "y", 2000)}, "newer"},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = newestRemoteClipboardCandidate(c.items, "macos");
        EXPECT_EQ(chosen ? std::optional<std::string>(chosen->id) : std::nullopt, c.chosen);
    }
}

}  // namespace
}  // namespace orvane::app::testing
