// The version check on the user's road: the reference service answers, the
// fake views act as the update dialog, the fake host opens addresses and the
// recording updater takes the in-app update; time is virtual.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"
#include "app/services/update/app_version_resolver.h"
#include "platform/software_updater/linux_software_updater.h"
#include "tools/reference-service/release_feed.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using software_updater::RecordingSoftwareUpdater;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// checks() counts requests by this path and the failure test scripts its replies under it, so the
// counts and the scripted 503s concern the same endpoint.
constexpr const char* kCheckPath = "/v1/projects/duvur-odozu-vidaru/versions/check";

// Order matters to callers: publish() comes before startConsented(), because the automatic check
// goes out once consent and the shell are there and would otherwise be answered without the newer
// release.
class VersionCheckTest : public ControllerScenario {
protected:
    // A release one build newer than the running one, with `changes` applied.
    void publish(const base::Json& changes = base::Json::object()) {
        base::Json release = tools::sampleRelease();
        release["build_number"] = "44";
        // Applied after the build number, so a case may replace any field, the build included. A
        // key the sample already has is overwritten and a new one is added; the default empty
        // object leaves the sample at build 44.
        for (const auto& [key, value] : changes.items()) release[key] = value;
        service.settings().release = release;
    }

    // Consent and the finished guide are stored before the controller starts, so the start goes
    // straight to the shell. Returning means only that the shell is up: the version check may
    // still be running, and tests wait for it separately.
    void startConsented() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
    }

    // Counts what reached the service whatever the reply was, so a check answered with 503 raises
    // it as well.
    std::size_t checks() const { return service.requestsTo(QString::fromLatin1(kCheckPath)).size(); }

    controller::VersionUpdateDialogRequest dialog() const {
        // newest() throws when there is no such request. Turning that into a recorded failure and
        // an empty request lets the caller carry on to its own expectations.
        try {
            return views.newest<controller::VersionUpdateDialogRequest>();
        } catch (const std::logic_error&) {
            ADD_FAILURE() << "no update dialog was presented";
            return {};
        }
    }

    // Presses a button of the dialog as the page does: it closes when the
    // controller answers true.
    void press(const char* button) {
        // The copy lives until press() returns, so the reference taken from it below stays valid
        // even when the callback changes what the views hold.
        const controller::VersionUpdateDialogRequest shown = dialog();
        // Any name other than "primary" selects the secondary button, a misspelt one included.
        const auto& pressed = std::string_view(button) == "primary" ? shown.primary : shown.secondary;
        if (!pressed) throw std::logic_error(std::string("the dialog has no button ") + button);
        // A false answer leaves the dialog open, which is how a forced release behaves when its
        // download is started.
        if (finish(pressed())) views.close(ViewKind::versionUpdateDialog, std::nullopt);
        settle();
    }

    // Looks at dialogs open now, not at those ever presented, so it can be used again after a
    // dialog was closed, as the hourly test does.
    void waitForDialog() {
        waitFor([&] { return views.openCount(ViewKind::versionUpdateDialog) == 1; }, "the update dialog");
    }

    // Searches the whole list, not just the newest toast. Text and error flag must both match, so
    // a notice shown with the wrong severity does not count.
    bool toastShown(const QString& text, bool isError) const {
        for (const FakeViews::Toast& toast : views.toasts())
            if (toast.text == text && toast.isError == isError) return true;
        return false;
    }
};

TEST_F(VersionCheckTest, AManualCheckWithoutConsentAsksForItAndDecliningMakesNoRequest) {
    // No consent was stored, so the start itself asks for it. That first dialog has to be declined
    // before the manual check can be seen to ask again.
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    waitFor([&] { return views.home()->page == controller::HomePage::consentDeclined; }, "the declined page");

    views.home()->actions.checkAppVersion();
    // The first dialog is already closed, so a count of one here can only be the dialog opened by
    // the manual check.
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog again");
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    settle();
    EXPECT_EQ(checks(), 0u);
    EXPECT_THAT(servicePaths(), IsEmpty());
    EXPECT_FALSE(state().checkingAppVersion);
    // The hourly rule counts from the last check. A declined attempt must leave no time behind, or
    // it would pass for a check that was made.
    EXPECT_FALSE(state().lastAppVersionCheckAt.has_value());
}

TEST_F(VersionCheckTest, WithoutAnUpdateTheAutomaticCheckIsSilentAndAManualOneSaysSo) {
    startConsented();
    // Both conditions are needed: the count rises when the request arrives, the flag falls when
    // the answer has been handled. Waiting for the count alone would look at the toasts too early.
    waitFor([&] { return checks() == 1 && !state().checkingAppVersion; }, "the check after consent");
    const auto sent = service.requestsTo(QString::fromLatin1(kCheckPath));
    EXPECT_THAT(sent[0].query.toStdString(), ::testing::HasSubstr("platform=macos"));
    // The running build is 43, which is what makes the 44 set by publish() an update in the other
    // tests.
    EXPECT_THAT(sent[0].query.toStdString(), ::testing::HasSubstr("build_number=43"));
    EXPECT_TRUE(views.toasts().empty());
    // The presented count also catches a dialog that opened and closed again, which the open count
    // would miss.
    EXPECT_EQ(views.presentedCount(ViewKind::versionUpdateDialog), 0);

    views.home()->actions.checkAppVersion();
    // The service gives the same answer as before; only the manual kind of check turns it into a
    // notice.
    waitFor([&] { return toastShown(QStringLiteral("当前已是最新版本"), false); }, "the up-to-date notice");
    EXPECT_EQ(checks(), 2u);
}

TEST_F(VersionCheckTest, AFailedManualCheckSaysSoAndAFailedAutomaticOneOnlyLogs) {
    startConsented();
    waitFor([&] { return checks() == 1 && !state().checkingAppVersion; }, "the check after consent");
    const QString path = QString::fromLatin1(kCheckPath);
    service.scriptReply(path, tools::ScriptedReply{.status = 503, .body = QByteArray(R"({"detail":"维护中"})")});
    home->versions().checkDesktopUpdateAfterResume();  // within the hour: nothing
    // Started without waiting for its result, as a background check would be; the wait below
    // watches the state instead. Called directly, it goes out within the hour that held back the
    // resume check above.
    base::detach(home->versions().checkAppVersion(controller::VersionCheckKind::automatic));
    waitFor([&] { return checks() == 2 && !state().checkingAppVersion; }, "the automatic check");
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("version check failed: 维护中"));
    EXPECT_TRUE(views.toasts().empty()) << "an automatic check fails silently";

    // Scripted anew so the manual check meets the same 503 as the automatic one. The toast then
    // carries a fixed text, while the service's own detail appears in the log.
    service.scriptReply(path, tools::ScriptedReply{.status = 503, .body = QByteArray(R"({"detail":"维护中"})")});
    views.home()->actions.checkAppVersion();
    waitFor([&] { return toastShown(QStringLiteral("版本检查失败，请稍后再试"), true); }, "the failure notice");
    EXPECT_FALSE(state().checkingAppVersion);
    // One check at the start, one automatic and one manual make three. A request from the resume
    // call would have made it four.
    EXPECT_EQ(checks(), 3u);
}

TEST_F(VersionCheckTest, AnUpdateFoundAutomaticallyOpensTheDialogAndTheHourlyTimerWaitsForIt) {
    publish();
    startConsented();
    waitForDialog();
    const controller::VersionUpdateDialogRequest shown = dialog();
    EXPECT_EQ(shown.title, "发现新版本");
    EXPECT_EQ(shown.heading, "Orvane 1.0.13 · 1.0.13+44");
    EXPECT_EQ(shown.releaseNotes, "修复已知问题");
    EXPECT_EQ(shown.primaryLabel, "应用内更新");
    EXPECT_FALSE(shown.inAppNote.empty());
    EXPECT_EQ(shown.secondaryLabel, "稍后");
    EXPECT_TRUE(shown.primaryEnabled);

    // Passes the first hourly tick at 60 minutes with the dialog still open. The check that found
    // the update lasts until its dialog is answered, so the tick sends nothing. With the 59
    // minutes further down, the total is 120, the second tick.
    advance(61min, 1min);
    EXPECT_EQ(checks(), 1u) << "the hourly check finds one running";
    EXPECT_EQ(views.presentedCount(ViewKind::versionUpdateDialog), 1);

    press("secondary");
    EXPECT_EQ(views.openCount(ViewKind::versionUpdateDialog), 0);
    EXPECT_FALSE(state().versionDialogVisible);
    // Closing the dialog ends the check. If the flag stayed set, the next tick would again find
    // one running and the wait for a second dialog would fail.
    EXPECT_FALSE(state().checkingAppVersion);
    EXPECT_TRUE(updater.records().empty()) << "稍后 starts nothing";
    // To the second hour's tick and no further: virtual time moving on would
    // time the request out.
    advance(59min, 1min);
    waitForDialog();
    EXPECT_EQ(checks(), 2u) << "the next hour checks again";
}

struct ForcedCase {
    const char* name;
    base::Json release;
    // The expected answer for the secondary button and for the closing gesture alike. A forced
    // release may be dismissed only when it has no download address, since the user would
    // otherwise be stuck with nothing to press.
    bool dismissible;
};

class ForcedReleaseTest : public VersionCheckTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedReleaseTest, StaysOpenOnlyWhileThereIsSomethingToDownload) {
    publish(GetParam().release);
    startConsented();
    waitForDialog();
    const controller::VersionUpdateDialogRequest shown = dialog();
    EXPECT_EQ(shown.title, "需要更新后继续使用");
    EXPECT_EQ(!shown.secondaryLabel.empty(), GetParam().dismissible);
    // In the dismissible case this really closes the dialog, so the visibility check below tests
    // its effect and not just the returned value.
    EXPECT_EQ(views.dismissByGesture(ViewKind::versionUpdateDialog), GetParam().dismissible)
        << "the barrier and back close only a dismissible dialog";
    settle();
    EXPECT_EQ(state().versionDialogVisible, !GetParam().dismissible);
    // Without an address the primary button is disabled, so this case ends before the press that
    // the other one goes on to make.
    if (GetParam().dismissible) {
        EXPECT_EQ(shown.missingDownload, "后台还没有填写下载地址。");
        EXPECT_FALSE(shown.primaryEnabled);
        return;
    }
    // The callback opens the address but does not answer true, so press() leaves the dialog where
    // it is.
    press("primary");
    EXPECT_EQ(views.openCount(ViewKind::versionUpdateDialog), 1) << "the primary leaves a forced dialog open";
    EXPECT_THAT(host->openedUrls, ElementsAre("https://downloads.invalid/forced.dmg"));
}

// Both cases blank the signature, which rules out the in-app update and leaves the download
// address as the only difference between them.
INSTANTIATE_TEST_SUITE_P(
    Forced, ForcedReleaseTest,
    ::testing::Values(ForcedCase{"with_download",
                                 {{"force_update", true},
                                  {"macos_ed_signature", ""},
                                  {"download_url", "https://downloads.invalid/forced.dmg"}},
                                 false},
                      ForcedCase{"without_download",
                                 {{"force_update", true}, {"macos_ed_signature", ""}, {"download_url", ""}},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, ASignatureWithoutASizeTakesTheDownloadAddress) {
    // A signature alone is not enough for the in-app update. With a size of 0 the primary label
    // changes from 应用内更新 to 立即更新, the note is empty and the button opens the address.
    publish({{"macos_ed_signature", "c2lnbmF0dXJl"}, {"macos_file_size", 0}, {"download_url", "https://downloads.invalid/a.dmg"}});
    startConsented();
    waitForDialog();
    EXPECT_EQ(dialog().primaryLabel, "立即更新");
    EXPECT_TRUE(dialog().inAppNote.empty());
    press("primary");
    waitFor([&] { return !host->openedUrls.empty(); }, "the opened address");
    EXPECT_THAT(host->openedUrls, ElementsAre("https://downloads.invalid/a.dmg"));
    EXPECT_TRUE(updater.records().empty());
    EXPECT_EQ(views.openCount(ViewKind::versionUpdateDialog), 0);
}

TEST_F(VersionCheckTest, TheInAppUpdateHandsTheUpdaterTheServicesAppcast) {
    publish();
    startConsented();
    waitForDialog();
    press("primary");
    waitFor([&] { return updater.records().size() == 3; }, "the updater's three calls");
    const std::string feed = baseUrl + "/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml";
    // ElementsAre fixes the order as well as the content: the feed is set before the foreground
    // check that reads it, and the interval of 0 is given in between.
    EXPECT_THAT(updater.records(),
                ElementsAre(RecordingSoftwareUpdater::Record{RecordingSoftwareUpdater::Call::setFeedUrl, feed},
                            RecordingSoftwareUpdater::Record{RecordingSoftwareUpdater::Call::setScheduledCheckInterval, "0"},
                            RecordingSoftwareUpdater::Record{RecordingSoftwareUpdater::Call::checkForUpdatesInForeground, ""}));
    EXPECT_TRUE(host->openedUrls.empty());
    EXPECT_FALSE(toastShown(QStringLiteral("无法启动应用内更新，请稍后重试"), true));
    EXPECT_EQ(views.openCount(ViewKind::versionUpdateDialog), 0) << "a dismissible dialog closes first";

    // The Linux updater given that feed reads the release from the service,
    // and cannot install it.
    software_updater::LinuxSoftwareUpdater linuxUpdater({.network = network, .scheduler = scheduler, .runningVersion = "43"});
    linuxUpdater.setFeedUrl(QString::fromStdString(feed));
    EXPECT_TRUE(orvane::testing::failureOf<software_updater::SoftwareUpdaterError>(
        *this, linuxUpdater.checkForUpdatesInForeground()));
    // An assertion and not an expectation, because the lines below dereference the result. The
    // result is there although the call itself failed.
    ASSERT_TRUE(linuxUpdater.lastResult().has_value());
    EXPECT_EQ(linuxUpdater.lastResult()->outcome, software_updater::UpdateCheckResult::Outcome::updateAvailable);
    // The updater's version is the build number 44, not the display version 1.0.13.
    EXPECT_EQ(linuxUpdater.lastResult()->version, QStringLiteral("44"));
}

TEST_F(VersionCheckTest, AFailingUpdaterShowsItsNoticeWhenTheReleaseHasNoDownloadAddress) {
    // With the address blank there is nothing to fall back to, so the failure has to reach the
    // user. Where an address exists, as in the Linux tests below, the same notice must stay away.
    publish({{"download_url", ""}});
    updater.failNext(RecordingSoftwareUpdater::Call::checkForUpdatesInForeground, "feed unreadable");
    startConsented();
    waitForDialog();
    press("primary");
    waitFor([&] { return toastShown(QStringLiteral("无法启动应用内更新，请稍后重试"), true); }, "the updater notice");
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("macOS in-app update failed: feed unreadable"));
    EXPECT_EQ(host->count("openUrl"), 0);
}

// The product's own version, as its resolver finds it, against the service
// as it starts: no update, so no dialog on a start.
TEST_F(VersionCheckTest, TheDefaultServiceOffersTheProductItselfSoAStartShowsNoDialog) {
    AppVersionResolver resolver(AppVersionResolver::productSources());
    // Set before the start, because the start's own check asks for the running version. The lambda
    // holds a reference, so the resolver must live as long as checks can run.
    resolveAppVersion = [&resolver]() -> QCoro::Task<controller::RunningVersion> {
        const AppRuntimeVersion version = co_await resolver.resolve();
        co_return controller::RunningVersion{.version = version.version, .buildNumber = version.buildNumber};
    };
    startConsented();
    waitFor([&] { return checks() == 1 && !state().checkingAppVersion; }, "the check after consent");
    const std::string query = service.requestsTo(QString::fromLatin1(kCheckPath))[0].query.toStdString();
    // One substring covers both parameters, so it also requires them to be adjacent and in this
    // order.
    EXPECT_THAT(query, ::testing::HasSubstr("current_version=1.0.12&build_number=43"));
    // Gives a late dialog or toast time to appear before the test claims there is none.
    settle();
    EXPECT_EQ(views.presentedCount(ViewKind::versionUpdateDialog), 0);
    EXPECT_TRUE(views.toasts().empty());
    // Asked again by hand, the answer shows: the product is the newest.
    views.home()->actions.checkAppVersion();
    waitFor([&] { return toastShown(QStringLiteral("当前已是最新版本"), false); }, "the up-to-date notice");
    EXPECT_EQ(views.presentedCount(ViewKind::versionUpdateDialog), 0);
}

struct LinuxUpdateCase {
    const char* name;
    bool hostOpens;
};

// GoogleTest uses this to print the parameter by its name instead of as raw bytes.
void PrintTo(const LinuxUpdateCase& c, std::ostream* out) { *out << c.name; }

class LinuxUpdateTest : public VersionCheckTest, public ::testing::WithParamInterface<LinuxUpdateCase> {
protected:
    // The product's updater on this system, at the product's build.
    software_updater::LinuxSoftwareUpdater linuxUpdater{{.network = network, .scheduler = scheduler, .runningVersion = "43"}};
    // Declared after the updater it refers to, so it is built after it and destroyed before it.
    InAppUpdateService linuxUpdates{linuxUpdater};
};

// The updater of this system cannot install in place: the in-app update fails
// loudly and the release's download address takes over, opened by the host or
// else copied.
TEST_P(LinuxUpdateTest, TheInAppUpdateFallsBackToTheDownloadAddress) {
    updates = &linuxUpdates;
    service.offerVersion({"1.0.13", "44"});
    // The channel call itself succeeds and carries the answer false: the host was reached but did
    // not open the address.
    if (!GetParam().hostOpens)
        host->launchIntent.script("openUrl", channels::MethodResponse::success(channels::Value(false)));
    startConsented();
    waitForDialog();
    EXPECT_EQ(dialog().primaryLabel, "应用内更新");
    // A marker from outside: if it is still there at the end, nothing was copied; if the address
    // replaced it, the copy took place.
    clipboard.simulateExternalCopyText("别处复制的");
    press("primary");

    const std::string address = "https://downloads.invalid/orvane-1.0.13.zip";
    if (GetParam().hostOpens) {
        waitFor([&] { return !host->openedUrls.empty(); }, "the opened address");
        EXPECT_THAT(host->openedUrls, ElementsAre(address));
        EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), "别处复制的") << "nothing copied";
    } else {
        waitFor([&] { return toastShown(QStringLiteral("下载地址已复制"), false); }, "the copied notice");
        // The host was asked once before the address was copied, so copying is the answer to its
        // refusal and not a way around asking.
        EXPECT_EQ(host->count("openUrl"), 1);
        EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), address);
    }
    EXPECT_THAT(logs.allMessages(),
                ::testing::HasSubstr("macOS in-app update failed: build 44 (1.0.13) is offered, but this system "
                                     "cannot install updates in place"));
    // The failed update is logged in both cases, but no error is shown because the download
    // address took over.
    EXPECT_FALSE(toastShown(QStringLiteral("无法启动应用内更新，请稍后重试"), true));
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml")).size(), 1u)
        << "the updater read the appcast first";
}

INSTANTIATE_TEST_SUITE_P(Host, LinuxUpdateTest,
                         ::testing::Values(LinuxUpdateCase{"opens", true}, LinuxUpdateCase{"refuses", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    const char* downloadUrl;
    const char* address;  // what is opened or copied; a leading "/" is on the service
    bool reachesOpener;
};

class DownloadAddressTest : public VersionCheckTest, public ::testing::WithParamInterface<AddressCase> {};

// Without an in-app update the primary opens the download address; an address
// the host may not open is copied instead.
TEST_P(DownloadAddressTest, OnlyWebAddressesReachTheHostsOpener) {
    const AddressCase c = GetParam();
    publish({{"macos_ed_signature", ""}, {"download_url", c.downloadUrl}});
    startConsented();
    waitForDialog();
    clipboard.simulateExternalCopyText("别处复制的");
    press("primary");
    // A path such as /downloads/x.dmg is expected as baseUrl followed by that path; the other
    // addresses are compared as they stand in the case.
    const std::string address = c.address[0] == '/' ? baseUrl + c.address : std::string(c.address);
    if (c.reachesOpener) {
        waitFor([&] { return !host->openedUrls.empty(); }, "the opened address");
        EXPECT_THAT(host->openedUrls, ElementsAre(address));
        EXPECT_FALSE(toastShown(QStringLiteral("下载地址已复制"), false));
        EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), "别处复制的") << "nothing copied";
        return;
    }
    waitFor([&] { return toastShown(QStringLiteral("下载地址已复制"), false); }, "the copied notice");
    // A count of 0 sets this apart from a refused open: the scheme is ruled out before the host is
    // asked at all.
    EXPECT_EQ(host->count("openUrl"), 0);
    EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), address);
    EXPECT_EQ(clipboard.items().size(), 1u);
}

// The first two reach the host, one completed with the service's address and one with its
// surrounding spaces removed. The other schemes are copied unchanged for the user to deal with.
INSTANTIATE_TEST_SUITE_P(
    Schemes, DownloadAddressTest,
    ::testing::Values(AddressCase{"relative_path", "/downloads/x.dmg", "/downloads/x.dmg", true},
                      AddressCase{"padded_https", " https://downloads.invalid/x.dmg ", "https://downloads.invalid/x.dmg", true},
                      AddressCase{"file", "file:///etc/passwd", "file:///etc/passwd", false},
                      AddressCase{"javascript", "javascript:alert(1)", "javascript:alert(1)", false},
                      AddressCase{"ftp", "ftp://downloads.invalid/x.dmg", "ftp://downloads.invalid/x.dmg", false},
                      AddressCase{"own_scheme", "orvane://settings", "orvane://settings", false},
                      AddressCase{"custom_scheme", "x-installer:run?pkg=1", "x-installer:run?pkg=1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, ARefusedOpenCopiesTheFullAddress) {
    publish({{"macos_ed_signature", ""}, {"download_url", "/downloads/x.dmg"}});
    host->launchIntent.script("openUrl", channels::MethodResponse::success(channels::Value(false)));
    startConsented();
    waitForDialog();
    clipboard.simulateExternalCopyText("别处复制的");
    press("primary");
    waitFor([&] { return toastShown(QStringLiteral("下载地址已复制"), false); }, "the copied notice");
    EXPECT_EQ(host->count("openUrl"), 1);
    // The release holds only a path, which would be useless when pasted elsewhere, so the copy
    // must be the completed address.
    EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), baseUrl + "/downloads/x.dmg");
    EXPECT_EQ(clipboard.items().size(), 1u);
}

TEST_F(VersionCheckTest, AClipboardThatRefusesTheAddressGetsNoCopiedNotice) {
    publish({{"macos_ed_signature", ""}, {"download_url", "/downloads/x.dmg"}});
    host->launchIntent.script("openUrl", channels::MethodResponse::success(channels::Value(false)));
    startConsented();
    waitForDialog();
    // Set just before the press, so the refusal falls on the copy of the address.
    clipboard.setRefuseWrites(true);
    press("primary");
    // The refused open is the last event that can be waited for; settle() then lets the copy
    // attempt finish, since a missing toast proves nothing before that.
    waitFor([&] { return host->count("openUrl") == 1; }, "the refused open");
    settle();
    EXPECT_FALSE(toastShown(QStringLiteral("下载地址已复制"), false)) << "nothing was copied";
    EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), std::nullopt);
}

struct ResumeAfterCheckCase {
    const char* name;
    std::chrono::minutes sinceLastCheck;
    // The total with the start-up check included: 1 means the resume sent nothing, 2 means it sent
    // one.
    std::size_t checksAfterResume;
};

class ForegroundRuleTest : public VersionCheckTest, public ::testing::WithParamInterface<ResumeAfterCheckCase> {};

// The hourly timer never lets an hour pass without a check, except while the
// dialog is open: an update found at start-up holds its dialog open, the
// dialog closes, then the application returns to the foreground.
TEST_P(ForegroundRuleTest, CountsFromWhenTheLastCheckBegan) {
    publish();
    startConsented();
    waitForDialog();
    // The dialog stays open throughout, so the timer's tick at 60 minutes cannot send a check of
    // its own and blur the count.
    advance(GetParam().sinceLastCheck, 1min);
    press("secondary");
    ASSERT_EQ(checks(), 1u);
    // The dialog has only just closed. Counted from its closing, neither case would be due;
    // counted from the beginning of the check, 59 minutes is too soon and 61 is enough.
    views.sendLifecycle(controller::LifecycleState::resumed);
    settle();
    // For the 59-minute case this holds at once, so it is the settling before and after it that
    // would bring out an unwanted request.
    waitFor([&] { return checks() == GetParam().checksAfterResume; }, "the check count");
    settle();
    EXPECT_EQ(checks(), GetParam().checksAfterResume);
}

INSTANTIATE_TEST_SUITE_P(Minutes, ForegroundRuleTest,
                         ::testing::Values(ResumeAfterCheckCase{"fifty_nine", 59min, 1}, ResumeAfterCheckCase{"sixty_one", 61min, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, BeforeConsentThereIsNoTimerAndTheForegroundRunsNothing) {
    publish();
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    // Two hours would cover two hourly ticks if the timer ran, and the resume that follows would
    // be overdue for a check.
    advance(2h, 10min);
    views.sendLifecycle(controller::LifecycleState::resumed);
    settle();
    EXPECT_FALSE(state().desktopUpdateTimer.isActive());
    EXPECT_EQ(checks(), 0u);
    EXPECT_EQ(views.presentedCount(ViewKind::versionUpdateDialog), 0);
}

}  // namespace
}  // namespace orvane::app::testing
