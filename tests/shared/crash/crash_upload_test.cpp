// Upload and pruning against the loopback reference service: the acceptance
// rule, one refusal per pass, redirects, time-outs, the 7-day purge and two
// reporters sharing one queue.
#include "shared/crash/apple_crash_reporter.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "shared/crash/crash_event.h"
#include "shared/crash/crash_reporter_thread.h"
#include "tests/shared/crash/crash_test_support.h"
#include "tests/support/recording_log_sink.h"
#include "tools/reference-service/reference_service.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <charconv>
#include <map>

namespace orvane::crash {
namespace {

using namespace orvane::crash::testing;
using tools::ScriptedReply;

// Checks uploading and pruning by running reporters against a loopback service that records
// requests and can be told how to reply. A test puts events into the queue folder, runs a pass,
// then looks at the received requests and the files left behind. An event is a ".json" file, and a
// ".sent" marker named by the hash of its id records its delivery. Network traffic takes real
// time, while the schedule, time-out and one-week purge follow a virtual clock. The last two tests
// use the reporter's own thread, which runs in real time.
const QString kPath = QStringLiteral("/v1/crash-reports");

// Reporters made by one test share root_, so they work on the same queue and see each other's
// markers.
class CrashUpload : public ::testing::Test {
protected:
    void SetUp() override {
        const auto started = service_.start();
        // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
        // service.
        ASSERT_TRUE(started.baseUrl) << started.error.toStdString();
        baseUrl_ = started.baseUrl->toString().toStdString();
        root_ = freshFolder("queue");
        reports_ = freshFolder("reports");
    }

    // The support folder is emptied on each call. This does not touch the queue, because
    // storageRoot places that in root_.
    std::unique_ptr<AppleCrashReporter> makeReporter(std::string baseUrl, CrashSchedule schedule = CrashSchedule::Manual) {
        auto reporter = std::make_unique<AppleCrashReporter>(
            scheduler_, CrashReporterEnvironment{.builtInBaseUrl = "https://built-in.example",
                                                 .applicationSupport = freshFolder("support"),
                                                 .homeFolder = "/Users/tester"});
        reporter->start({.baseUrl = std::move(baseUrl), .storageRoot = root_,
                         .systemDirectories = std::vector{reports_}, .schedule = schedule});
        return reporter;
    }

    // Writes the event straight into the queue, as if an earlier pass had imported it. The text is
    // returned so that a test can compare the uploaded body with it byte for byte.
    std::string queueEvent(const std::string& id) {
        CrashEvent event{.eventId = id, .installationId = "i", .component = "app", .kind = "native_crash",
                         .occurredAt = "2026-03-01T00:00:00Z", .appVersion = "1.0+1", .osVersion = "macOS",
                         .exceptionType = "EXC_CRASH", .diagnostic = "Exception: EXC_CRASH\n"};
        const std::string text = event.toJsonText();
        writeFile(root_ / (id + ".json"), text);
        return text;
    }

    // The marker is named by the hash of the event id, not by the name of the event's file.
    bool isSent(const std::string& id) const {
        return std::filesystem::exists(root_ / (AppleCrashReporter::hash(id) + ".sent"));
    }

    // Gives the id of the event a pass is expected to take first. This works because queueEvent
    // names each file after its id: "a.json" without its last 5 characters is "a".
    std::string firstListed() const {
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".json")) return name.substr(0, name.size() - 5);
        }
        return {};
    }

    // Event ids in the order the service received them.
    std::vector<std::string> uploadedIds() const {
        std::vector<std::string> ids;
        for (const auto& request : service_.requestsTo(kPath)) {
            // at() throws if the body has no event_id, so a malformed upload fails the test
            // instead of being left out of the list.
            ids.push_back(base::Json::parse(request.body.toStdString()).at("event_id").get<std::string>());
        }
        return ids;
    }

    // `advance` moves the virtual clock once, right after the pass has started, so that a time-out
    // can strike while an upload is waiting.
    CrashPassOutcome pass(AppleCrashReporter& reporter, std::optional<base::Microseconds> advance = std::nullopt) {
        return runToEnd(scheduler_, reporter.cycle(), advance);
    }

    tools::ReferenceService service_;
    std::string baseUrl_;
    std::filesystem::path root_;
    std::filesystem::path reports_;
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
};

TEST(CrashEndpoint, OnlyHttpsOrLoopbackHttpIsAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.example", true},         {"http://127.0.0.1:8080", true},
        {"http://localhost", true},            {"http://[::1]:9", true},
        {"http://api.example", false},         {"http://127.0.0.2", false},
        {"HTTPS://api.example", false},        {"ftp://api.example", false},
        {"https://", false},                   {"not a url", false},
        {"http://localhost.evil.example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAllowedCrashBaseUrl(c.url), c.allowed) << c.url;
    EXPECT_EQ(crashReportsUrl("https://api.example").toString(), "https://api.example/v1/crash-reports");
}

TEST_F(CrashUpload, AcceptedEventIsMarkedKeptAWeekThenRemoved) {
    const std::string body = queueEvent("e1");
    auto reporter = makeReporter(baseUrl_);
    // Microseconds become seconds, the unit in which the marker stores the time of delivery.
    const double before = static_cast<double>(clock_.now().microsecondsSinceEpoch()) / 1e6;
    ASSERT_EQ(pass(*reporter), CrashPassOutcome::Completed);

    const auto requests = service_.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body.toStdString(), body);
    EXPECT_EQ(requests[0].header("content-type"), QByteArray("application/json"));
    const std::string marker = readFile(root_ / (AppleCrashReporter::hash("e1") + ".sent"));
    double deliveredAt = 0;
    // from_chars returns the place where it stopped. Comparing it with the end shows that the
    // whole marker is one number, without even a line end.
    ASSERT_EQ(std::from_chars(marker.data(), marker.data() + marker.size(), deliveredAt).ptr, marker.data() + marker.size());
    EXPECT_DOUBLE_EQ(deliveredAt, before);

    // One second short of a week, at 604799 s, the event must still be there. The next second
    // makes it 604800 s, and the limit itself already counts as expired.
    scheduler_.advanceBy(std::chrono::hours(24 * 7) - std::chrono::seconds(1));
    pass(*reporter);
    EXPECT_TRUE(std::filesystem::exists(root_ / "e1.json"));
    scheduler_.advanceBy(std::chrono::seconds(1));
    pass(*reporter);
    EXPECT_FALSE(std::filesystem::exists(root_ / "e1.json"));
    EXPECT_TRUE(isSent("e1"));  // the marker stays, so the event never comes back
    // The later passes found the marker and did not upload the event again while its file was
    // still there.
    EXPECT_EQ(service_.requestsTo(kPath).size(), 1u);
}

// Each reply breaks the rule in one way. The pass must then stop after a single request, leave the
// event unmarked and let a later pass try it again.
TEST_F(CrashUpload, AnythingButTheAcceptanceRuleKeepsTheEventAndStopsThePass) {
    const auto reply = [](int status, std::string body) {
        return ScriptedReply{.status = status, .body = QByteArray::fromStdString(body)};
    };
    // The body alone would be accepted, so only the status can cause the refusal. The same goes
    // for the server error below.
    ScriptedReply redirect = reply(302, R"({"accepted":true,"event_id":"%ID%"})");
    // The target is another path on the same service, so a redirect that was followed would show
    // up among the recorded requests.
    redirect.headers = {{"Location", "/v1/crash-reports-elsewhere"}};
    const struct {
        const char* what;
        ScriptedReply first;
    } cases[] = {
        {"another event id", reply(200, R"({"accepted":true,"event_id":"other"})")},
        {"accepted false", reply(200, R"({"accepted":false,"event_id":"%ID%"})")},
        {"accepted as text", reply(200, R"({"accepted":"true","event_id":"%ID%"})")},
        {"a list body", reply(200, R"([{"accepted":true}])")},
        {"server error", reply(500, R"({"accepted":true,"event_id":"%ID%"})")},
        {"redirect", redirect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes events and markers of the previous case; a leftover marker would keep an event
        // with the same id from being sent.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        service_.clearRequests();
        for (const char* id : {"a", "b", "c"}) queueEvent(id);
        auto reporter = makeReporter(baseUrl_);
        // The reply names the event the pass takes first: the first in listing order.
        ScriptedReply first = c.first;
        // The id in the reply must be the right one, or the cases about status and "accepted"
        // would be refused for a wrong id instead.
        first.body->replace("%ID%", QByteArray::fromStdString(firstListed()));
        service_.scriptReply(kPath, first);
        pass(*reporter);
        // Three events were waiting, so a single request shows that the refusal ended the pass.
        ASSERT_EQ(uploadedIds().size(), 1u);
        EXPECT_FALSE(isSent(uploadedIds()[0]));
        EXPECT_TRUE(service_.requestsTo(kPath + "-elsewhere").empty());
        // The next pass starts again and the default service accepts all three.
        pass(*reporter);
        for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(isSent(id)) << id;
        // One refused request and then three accepted ones: the refused event was sent twice, the
        // other two once.
        EXPECT_EQ(uploadedIds().size(), 4u);
    }
}

TEST_F(CrashUpload, CookiesTheServiceSetsAreNeverSentBack) {
    for (const char* id : {"a", "b"}) queueEvent(id);
    tools::ScriptedReply withCookie;
    // The path "/" covers the upload address, so a client that kept cookies would send this one
    // with the second event.
    withCookie.headers = {{"Set-Cookie", "session=tracking; Path=/"}};
    service_.scriptReply(kPath, withCookie);
    auto reporter = makeReporter(baseUrl_);
    pass(*reporter);
    const auto requests = service_.requestsTo(kPath);
    // Both uploads belong to one pass, which goes on to the second event only because the first
    // was accepted.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].header("cookie")) << requests[1].header("cookie")->toStdString();
}

TEST_F(CrashUpload, StatusOtherThan200InTheRangeIsAccepted) {
    queueEvent("e201");
    // The reply names the queued event and accepts it, so the status 201 is the one thing that
    // differs from a usual acceptance.
    service_.scriptReply(kPath, {.status = 201, .body = R"({"accepted":true,"event_id":"e201"})"});
    auto reporter = makeReporter(baseUrl_);
    pass(*reporter);
    EXPECT_TRUE(isSent("e201"));
}

TEST_F(CrashUpload, LocalhostByNameIsServedAndPlainHttpElsewhereSendsNothing) {
    queueEvent("e1");
    auto elsewhere = makeReporter("http://192.0.2.1:9");  // would hang for the time-out if tried
    EXPECT_EQ(pass(*elsewhere), CrashPassOutcome::Completed);
    EXPECT_FALSE(isSent("e1"));

    // Same service and port, but reached by name, so the name itself has to be let through by the
    // endpoint rule.
    const std::string localhost = "http://localhost:" + std::to_string(service_.baseUrl().port());
    auto local = makeReporter(localhost);
    pass(*local);
    EXPECT_TRUE(isSent("e1"));
}

TEST_F(CrashUpload, AStalledExchangeEndsAtTheTimeOutAsRefused) {
    queueEvent("slow");
    // The delay is 3 s of real time, while the pass below is moved on by 20 s of virtual time at
    // once. The time-out therefore strikes long before the reply could arrive.
    service_.scriptReply(kPath, {.headDelay = std::chrono::milliseconds(3000)});
    auto reporter = makeReporter(baseUrl_);
    EXPECT_EQ(pass(*reporter, std::chrono::seconds(20)), CrashPassOutcome::Completed);
    EXPECT_FALSE(isSent("slow"));
}

// The marker's existence alone stops the upload, while the purge needs a time it can read. Without
// one the event is neither sent nor removed, even after 30 days.
TEST_F(CrashUpload, AMarkerThatDoesNotParseKeepsItsEventForEver) {
    queueEvent("odd-marker");
    writeFile(root_ / (AppleCrashReporter::hash("odd-marker") + ".sent"), "yesterday");
    auto reporter = makeReporter(baseUrl_);
    scheduler_.advanceBy(std::chrono::hours(24 * 30));
    pass(*reporter);
    EXPECT_TRUE(service_.requestsTo(kPath).empty());
    EXPECT_TRUE(std::filesystem::exists(root_ / "odd-marker.json"));
}

// Unlike a refused upload, an unreadable file must not end the pass. It is placed between two good
// events so that the second one proves the pass went on.
TEST_F(CrashUpload, AFileThatIsNoEventIsSetAsideWithoutStoppingThePassAndPurgedAWeekLater) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{"},
        {"a JSON list", "[1]"},
        {"an object without an event id", R"({"kind":"native_crash"})"},
        {"an event id that is not text", R"({"event_id":7})"},
        {"too large to be read", std::string(1'000'000, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        service_.clearRequests();
        // Listed: a good event, the bad file, another good event.
        const auto names = threeNamesInListingOrder(root_, "entry");
        ASSERT_EQ(names.size(), 3u);
        const std::string first = names[0].substr(0, names[0].size() - 5);
        const std::string last = names[2].substr(0, names[2].size() - 5);
        queueEvent(first);
        writeFile(root_ / names[1], c.bytes);
        queueEvent(last);
        auto reporter = makeReporter(baseUrl_);
        // Made before the pass so that the message about the set-aside file is captured.
        const orvane::testing::LogCapture log;

        ASSERT_EQ(pass(*reporter), CrashPassOutcome::Completed);
        EXPECT_EQ(uploadedIds(), (std::vector<std::string>{first, last}));
        EXPECT_TRUE(isSent(first) && isSent(last));
        const std::filesystem::path aside = root_ / (names[1] + ".corrupt");
        EXPECT_FALSE(std::filesystem::exists(root_ / names[1]));
        // The file is only renamed: its bytes stay unchanged for whoever wants to look into it.
        EXPECT_EQ(readFile(aside), c.bytes);
        EXPECT_NE(log.allMessages().find("crash event set aside as " + names[1] + ".corrupt"), std::string::npos)
            << log.allMessages();

        // The set-aside file follows the same limit as a delivered event: kept at 604799 s, gone
        // at 604800 s.
        scheduler_.advanceBy(std::chrono::hours(24 * 7) - std::chrono::seconds(1));
        pass(*reporter);
        EXPECT_TRUE(std::filesystem::exists(aside));
        scheduler_.advanceBy(std::chrono::seconds(1));
        pass(*reporter);
        EXPECT_FALSE(std::filesystem::exists(aside));
        // Still the two uploads of the first pass: the later passes sent neither the good events
        // again nor the bad file.
        EXPECT_EQ(uploadedIds().size(), 2u);
    }
}

TEST_F(CrashUpload, TwoReportersOnOneQueueNeverSendAnEventTwice) {
    for (const char* id : {"a", "b", "c", "d"}) queueEvent(id);
    std::filesystem::copy(fixtureFolder() / "Retired", reports_ / "Retired");
    auto hostReporter = makeReporter(baseUrl_);
    auto inputMethodReporter = makeReporter(baseUrl_);
    // Holds the first reply back for 200 ms of real time, which leaves the host's pass unfinished
    // while the other reporter tries the queue.
    service_.scriptReply(kPath, {.headDelay = std::chrono::milliseconds(200)});

    // The host's pass waits on its first upload with the queue locked...
    auto result = std::make_shared<std::optional<testing::detail::Stored<CrashPassOutcome>>>();
    // A QCoro task starts running when it is called, so the pass is under way when this returns.
    // `result` is filled once it ends, which the loop below waits for.
    testing::detail::store(hostReporter->cycle(), result);
    // ...so the input method's pass is skipped, not queued behind it.
    EXPECT_EQ(pass(*inputMethodReporter), CrashPassOutcome::LockBusy);
    while (!result->has_value()) spinEventLoop(10);
    // The lock is free again, so the same reporter that was turned away now gets through its pass.
    EXPECT_EQ(pass(*inputMethodReporter), CrashPassOutcome::Completed);

    // Both on their 30 s schedules for a while: still one upload per event.
    auto host = makeReporter(baseUrl_, CrashSchedule::Automatic);
    auto inputMethod = makeReporter(baseUrl_, CrashSchedule::Automatic);
    for (int tick = 0; tick < 4; ++tick) {
        // Makes both 30 s schedules due at the same moment, so the two reporters compete for the
        // queue in each round.
        scheduler_.advanceBy(std::chrono::seconds(30));
        // Uploads need real time, which the virtual clock does not supply, so each round gets 300
        // ms for its traffic.
        spinEventLoop(300);
    }
    std::map<std::string, int> counts;
    for (const auto& id : uploadedIds()) ++counts[id];
    EXPECT_EQ(counts.size(), 5u);  // four queued and the imported report
    // Counting by id catches a repeated upload that the number of different ids alone would hide.
    for (const auto& [id, count] : counts) EXPECT_EQ(count, 1) << id;
}

}  // namespace
}  // namespace orvane::crash

namespace orvane::crash {
namespace {

// The whole upload on the reporter's own thread and event loop, the service
// answering from this one: under ThreadSanitizer this checks that nothing of
// the wait crosses threads.
TEST_F(CrashUpload, TheReporterThreadUploadsAndMarksOnItsOwnThread) {
    using namespace orvane::crash::testing;
    queueEvent("from-thread");
    {
        CrashReporterThread thread({.baseUrl = baseUrl_, .storageRoot = root_, .systemDirectories = std::vector{reports_}},
                                   {.builtInBaseUrl = "https://built-in.example",
                                    .applicationSupport = freshFolder("thread-support"),
                                    .homeFolder = "/Users/tester"});
        // The service answers from this thread, so its event loop has to run while waiting. The
        // limit is 1000 turns of 10 ms, about 10 s.
        for (int turn = 0; turn < 1000 && !isSent("from-thread"); ++turn) spinEventLoop(10);
    }
    EXPECT_TRUE(isSent("from-thread"));
    EXPECT_EQ(uploadedIds(), std::vector<std::string>{"from-thread"});
}

TEST_F(CrashUpload, StoppingTheReporterThreadAbortsAnUploadInFlight) {
    using namespace orvane::crash::testing;
    queueEvent("in-flight");
    // Longer than the time allowed below, so the test can tell an aborted upload from one that was
    // waited for.
    service_.scriptReply(kPath, {.headDelay = std::chrono::milliseconds(10000)});
    QElapsedTimer elapsed;
    elapsed.start();
    {
        CrashReporterThread thread({.baseUrl = baseUrl_, .storageRoot = root_, .systemDirectories = std::vector{reports_}},
                                   {.builtInBaseUrl = "https://built-in.example",
                                    .applicationSupport = freshFolder("thread-support"),
                                    .homeFolder = "/Users/tester"});
        // The thread must be stopped during the exchange, so this waits until the request has
        // arrived at the service.
        for (int turn = 0; turn < 500 && service_.requestsTo(kPath).empty(); ++turn) spinEventLoop(10);
        ASSERT_EQ(service_.requestsTo(kPath).size(), 1u);
    }
    // Measured after the thread object is gone. Staying under 8 s shows that stopping it did not
    // wait for the reply due after 10 s.
    EXPECT_LT(elapsed.elapsed(), 8000);
    EXPECT_FALSE(isSent("in-flight"));
    // The lock went with the pass: another reporter can take the queue.
    auto next = makeReporter(baseUrl_);
    EXPECT_EQ(pass(*next), CrashPassOutcome::Completed);
    // The delayed reply was used up by the aborted request, so this upload gets the service's
    // default answer and the event is delivered after all.
    EXPECT_TRUE(isSent("in-flight"));
}

}  // namespace
}  // namespace orvane::crash
