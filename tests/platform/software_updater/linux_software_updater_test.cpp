// The Linux software updater reads the reference service's appcast, judges
// its newest release against the running build, never fetches the archive
// and fails a check that finds a build it cannot install.
#include <gtest/gtest.h>

#include "platform/software_updater/linux_software_updater.h"
#include "tests/support/reference_service_fixture.h"
#include "tools/reference-service/release_feed.h"

#include <QSignalSpy>

namespace orvane::software_updater {
namespace {

using Outcome = UpdateCheckResult::Outcome;

// The feed URL, the scripted replies and the request counts all use this one path. If they
// differed, a scripted reply would never be served and the checks on the request log would prove
// nothing.
constexpr const char* kAppcastPath = "/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml";

// The base fixture supplies the network, scheduler and local service. Tests either change the
// release in the service's own feed or script a raw reply, then run a check and look at its error
// text and at lastResult().
class LinuxSoftwareUpdaterTest : public orvane::testing::ReferenceServiceFixture {
public:
    // The base setup goes first because the feed URL is built from its baseUrl.
    void SetUp() override {
        ReferenceServiceFixture::SetUp();
        updater.setFeedUrl(QString::fromStdString(baseUrl) + kAppcastPath);
    }

    // The next appcast request gets `xml` instead of the service's own feed.
    void scriptFeed(QByteArray xml, int status = 200) {
        tools::ScriptedReply reply;
        reply.status = status;
        reply.body = std::move(xml);
        reply.contentType = "application/rss+xml; charset=utf-8";
        service.scriptReply(kAppcastPath, reply);
    }

    // The service's feed offering the build `build` of version `version`.
    void offerRelease(const char* version, const char* build) { service.offerVersion({version, build}); }

    // Virtual time runs at `speed` times real time while the check runs: only
    // the timeout's test speeds it up, so a busy machine cannot time out the rest.
    std::string failureMessage(double speed = 1.0) {
        // The helper drives the check to its end and hands back the error, if there was one. A
        // check that succeeds gives "(no failure)", so a test searching for an expected message
        // fails with readable text instead of dereferencing nothing.
        const auto error =
            orvane::testing::failureOf<SoftwareUpdaterError>(*this, updater.checkForUpdatesInForeground(), speed);
        return error ? std::string(error->what()) : std::string("(no failure)");
    }

    // As a member of the derived class, the updater is built after the base's network and
    // scheduler and destroyed before them. Build 43 is the one that offered builds are measured
    // against throughout.
    LinuxSoftwareUpdater updater{{.network = network, .scheduler = scheduler, .runningVersion = QStringLiteral("43")}};
};

TEST_F(LinuxSoftwareUpdaterTest, JudgesTheNewestReleaseAgainstTheRunningBuild) {
    struct Case {
        const char* build;
        Outcome outcome;
    };
    const Case cases[] = {
        {"44", Outcome::updateAvailable},
        {"43", Outcome::upToDate},
        {"42", Outcome::upToDate},
        {"43.0", Outcome::upToDate},  // trailing zeros do not make a newer build
        {"43.1", Outcome::updateAvailable},
        {"100", Outcome::updateAvailable},  // numbers, not text: "100" < "43" as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        offerRelease("1.0.13", c.build);
        // A new spy for each case makes the count below the signals of this check alone, not a
        // running total.
        QSignalSpy finished(&updater, &LinuxSoftwareUpdater::checkFinished);
        if (c.outcome == Outcome::updateAvailable) {
            // It cannot install what it found, and says so instead of succeeding.
            EXPECT_EQ(failureMessage(), "build " + std::string(c.build) +
                                            " (1.0.13) is offered, but this system cannot install updates in place");
        } else {
            run(updater.checkForUpdatesInForeground());
        }
        // The result is stored even when the check failed: for "44" the error was thrown, yet the
        // outcome still reads updateAvailable. Callers can therefore learn about a release that
        // cannot be installed here.
        ASSERT_TRUE(updater.lastResult());
        EXPECT_EQ(updater.lastResult()->outcome, c.outcome);
        EXPECT_EQ(updater.lastResult()->shortVersion, QStringLiteral("1.0.13"));
        EXPECT_EQ(updater.lastResult()->sizeBytes, 1048576);
        EXPECT_TRUE(updater.lastResult()->isSigned);
        ASSERT_EQ(finished.count(), 1);
        // Listeners get the same result through the signal as lastResult() returns, once per
        // check, for failed checks that found a build too.
        EXPECT_EQ(finished.at(0).at(0).value<UpdateCheckResult>(), *updater.lastResult());
    }
    // Only the feed was ever requested: the archive is never downloaded.
    for (const auto& request : service.requests()) EXPECT_EQ(request.path, QString::fromLatin1(kAppcastPath));
    // One request per case, six in all, so a check neither repeats its request nor answers from an
    // earlier feed.
    EXPECT_EQ(service.requestsTo(kAppcastPath).size(), std::size(cases));
}

TEST_F(LinuxSoftwareUpdaterTest, PicksTheHighestVersionWhateverTheItemOrder) {
    // The highest build, 47, sits between 45 and 46, so taking the first or the last item would
    // fail. The item without an enclosure is passed over and does not spoil the feed. The prefix
    // "u" is bound to an arbitrary namespace, so attributes must be found without relying on a
    // particular prefix or namespace.
    scriptFeed(R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:u="urn:example:updates"><channel>
  <item><title>notes only</title></item>
  <item><enclosure url="https://downloads.invalid/a.zip" u:version="45" length="10" u:edSignature="c2ln"/></item>
  <item><enclosure url="https://downloads.invalid/b.zip" u:version="47" u:shortVersionString="1.1.0" length="20"/></item>
  <item><enclosure url="https://downloads.invalid/c.zip" u:version="46" length="30" u:edSignature="c2ln"/></item>
</channel></rss>)");
    EXPECT_NE(failureMessage().find("build 47 (1.1.0) is offered"), std::string::npos);
    ASSERT_TRUE(updater.lastResult());
    // Build 47 is the only candidate without a signature, and it still wins: the signature is
    // reported in isSigned but plays no part in the choice. The size and short version come from
    // the same item, not from its neighbours.
    EXPECT_EQ(*updater.lastResult(), (UpdateCheckResult{.outcome = Outcome::updateAvailable,
                                                        .version = QStringLiteral("47"),
                                                        .shortVersion = QStringLiteral("1.1.0"),
                                                        .sizeBytes = 20,
                                                        .isSigned = false}));
}

TEST_F(LinuxSoftwareUpdaterTest, AFeedThatCannotBeReadFailsTheCheckAndKeepsTheLastResult) {
    // A first check that finds build 44 leaves a result behind, which the failing checks below
    // must not disturb.
    offerRelease("1.0.13", "44");
    EXPECT_NE(failureMessage().find("cannot install updates in place"), std::string::npos);
    ASSERT_TRUE(updater.lastResult());
    // This has to be a copy, since the comparison is meaningless if it follows later changes to
    // the stored result.
    const UpdateCheckResult before = *updater.lastResult();

    struct Case {
        const char* name;
        QByteArray body;
        int status;
        const char* expected;  // part of the message
    };
    // The two halves wrap an enclosure into a complete feed. The truncated case leaves `end` off
    // on purpose, and "no release" joins them with nothing between.
    const QByteArray item = R"(<rss><channel><item>)";
    const QByteArray end = R"(</item></channel></rss>)";
    // Each row breaks one thing, and the text it expects names that cause. The bad values are
    // quoted back, as in "5.x". A length of -1 is a number but is refused all the same. In the
    // last two rows the body is no XML either, yet the message gives the status, so the status is
    // judged before the body.
    const Case cases[] = {
        {"truncated", item + R"(<enclosure url="u" version="50" length="1"/>)", 200, "not readable"},
        {"empty", "", 200, "not readable"},
        {"not rss", R"(<feed><entry/></feed>)", 200, "not <rss>"},
        {"no release", item + end, 200, "offers no release"},
        {"no url", item + R"(<enclosure version="50" length="1"/>)" + end, 200, "no url"},
        {"version not a number", item + R"(<enclosure url="u" version="5.x" length="1"/>)" + end, 200, "\"5.x\""},
        {"no version", item + R"(<enclosure url="u" length="1"/>)" + end, 200, "version"},
        {"length not a number", item + R"(<enclosure url="u" version="50" length="big"/>)" + end, 200, "\"big\""},
        {"negative length", item + R"(<enclosure url="u" version="50" length="-1"/>)" + end, 200, "\"-1\""},
        {"not found", "{}", 404, "status 404"},
        {"server error", "{}", 500, "status 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptFeed(c.body, c.status);
        EXPECT_NE(failureMessage().find(c.expected), std::string::npos) << failureMessage();
        // Checked after every row, so no kind of failure may clear the earlier result or replace
        // it with a partly read one.
        EXPECT_EQ(*updater.lastResult(), before);
    }
}

TEST_F(LinuxSoftwareUpdaterTest, ARedirectIsNotFollowed) {
    tools::ScriptedReply moved;
    moved.status = 302;
    moved.body = "";
    // The target lies on the same service, so following the redirect would show up in its request
    // log. That makes the empty log entry below real evidence.
    moved.headers = {{"Location", QByteArray(baseUrl.c_str()) + "/elsewhere.xml"}};
    service.scriptReply(kAppcastPath, moved);
    EXPECT_NE(failureMessage().find("redirect (302)"), std::string::npos);
    EXPECT_TRUE(service.requestsTo("/elsewhere.xml").empty());
}

TEST_F(LinuxSoftwareUpdaterTest, AFeedOverOneMebibyteIsRefused) {
    // A valid feed padded with a comment up to the limit passes; one byte more fails.
    const QByteArray feed = tools::appcastXml(service.settings().release);
    // The 7 is the comment's own markup: four characters to open it and three to close it. A feed
    // of 1,000 bytes would get the limit minus 1,007 filler characters and end exactly on the
    // limit.
    QByteArray atLimit = feed + "<!--" + QByteArray(LinuxSoftwareUpdater::kMaximumFeedBytes - feed.size() - 7, 'x') + "-->";
    // Guards the arithmetic above: if the padding were off, both halves of the test would be
    // measuring the wrong size.
    ASSERT_EQ(atLimit.size(), LinuxSoftwareUpdater::kMaximumFeedBytes);
    scriptFeed(atLimit);
    run(updater.checkForUpdatesInForeground());
    EXPECT_TRUE(updater.lastResult());
    // A newline after the root element is still valid XML, so only the size can cause this
    // failure. The feed is scripted again because a scripted reply serves one request.
    scriptFeed(atLimit + "\n");
    EXPECT_NE(failureMessage().find("too large"), std::string::npos);
}

TEST_F(LinuxSoftwareUpdaterTest, ASlowFeedTimesOutOnTheScheduler) {
    tools::ScriptedReply slow;
    slow.headDelay = std::chrono::milliseconds(500);  // 500 s of virtual time at speed 1000
    service.scriptReply(kAppcastPath, slow);
    // The timeout is counted in the scheduler's virtual time, so it expires while the reply is
    // still held back for half a real second.
    EXPECT_NE(failureMessage(/*speed=*/1000.0).find("did not arrive in time"), std::string::npos);
    // No check has succeeded before in this test, so a timeout must leave the result empty rather
    // than store a blank one.
    EXPECT_FALSE(updater.lastResult());
}

TEST_F(LinuxSoftwareUpdaterTest, OnlyTlsOrLoopbackFeedsAreAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // Plain http is accepted for the loopback hosts alone, in IPv4, IPv6 and by name.
    // "127.0.0.1.example" begins like a loopback address but is an ordinary domain name, so the
    // host must be compared whole, not by prefix. The ftp row shows that a loopback host does not
    // excuse another scheme.
    const Case cases[] = {
        {"https://updates.example/appcast.xml", true},
        {"http://127.0.0.1:9/appcast.xml", true},
        {"http://localhost/appcast.xml", true},
        {"http://[::1]/appcast.xml", true},
        {"http://updates.example/appcast.xml", false},
        {"http://127.0.0.1.example/appcast.xml", false},
        {"ftp://127.0.0.1/appcast.xml", false},
        {"file:///tmp/appcast.xml", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each URL gets its own updater, so one accepted earlier cannot influence the next row. A
        // bad URL throws from setFeedUrl itself, before any check is started.
        LinuxSoftwareUpdater other({.network = network, .scheduler = scheduler, .runningVersion = QStringLiteral("43")});
        if (c.accepted) {
            EXPECT_NO_THROW(other.setFeedUrl(QString::fromLatin1(c.url)));
        } else {
            EXPECT_THROW(other.setFeedUrl(QString::fromLatin1(c.url)), SoftwareUpdaterError);
        }
    }
}

TEST_F(LinuxSoftwareUpdaterTest, ACheckWithoutFeedOrComparableBuildFailsWithoutARequest) {
    // Built apart from the fixture's updater, which already received a feed URL in SetUp.
    LinuxSoftwareUpdater noFeed({.network = network, .scheduler = scheduler, .runningVersion = QStringLiteral("43")});
    const auto unset = orvane::testing::failureOf<SoftwareUpdaterError>(*this, noFeed.checkForUpdatesInForeground());
    ASSERT_TRUE(unset);
    EXPECT_NE(std::string(unset->what()).find("no feed URL"), std::string::npos);

    LinuxSoftwareUpdater noBuild({.network = network, .scheduler = scheduler, .runningVersion = QString()});
    // The feed is set here so that the missing running version is the only possible cause of the
    // failure.
    noBuild.setFeedUrl(QString::fromStdString(baseUrl) + kAppcastPath);
    EXPECT_TRUE(orvane::testing::failureOf<SoftwareUpdaterError>(*this, noBuild.checkForUpdatesInForeground()));
    // Covers both checks: each precondition is tested before the network is touched.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(LinuxSoftwareUpdaterTest, ZeroIntervalRunsNoCheckOfItsOwn) {
    // Zero is a legal interval and is kept as given, not raised to some minimum.
    updater.setScheduledCheckInterval(std::chrono::seconds(0));
    EXPECT_EQ(updater.scheduledCheckInterval(), std::chrono::seconds(0));
    pumpFor(std::chrono::milliseconds(50), /*speed=*/100000.0);  // well over a day of virtual time
    // SetUp has given this updater a working feed URL, so the empty log cannot be put down to a
    // missing feed.
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace orvane::software_updater
