// Starting the native reporter: endpoint, folder, installation identifier,
// schedule and the cross-process lock.
#include "shared/crash/apple_crash_reporter.h"
#include "shared/crash/crash_reporter_thread.h"

#include "base/file_lock.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "tests/shared/crash/crash_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::crash {
namespace {

using namespace orvane::crash::testing;

// Checks what a reporter settles when it starts, namely its endpoint, queue folder and
// installation identifier, and then when its passes run. The fixture gives each test empty folders
// and virtual time, so schedules are stepped through without waiting. Passes copy reports from the
// system folder into the queue as ".json" files, and counting these shows whether a pass ran. The
// last test leaves the fixture and runs a reporter on a real thread, where it has to wait in real
// time.
constexpr const char* kBuiltIn = "https://built-in.example";

class AppleCrashReporterStart : public ::testing::Test {
protected:
    void SetUp() override {
        support_ = freshFolder("support");
        resources_ = freshFolder("resources");
        reports_ = freshFolder("reports");
    }

    // Reporters made within one test share the support folder. With the same endpoint they
    // therefore get the same default root, as if the application had been started again.
    std::unique_ptr<AppleCrashReporter> makeReporter() {
        return std::make_unique<AppleCrashReporter>(
            scheduler_, CrashReporterEnvironment{.builtInBaseUrl = kBuiltIn,
                                                 .applicationSupport = support_,
                                                 .homeFolder = "/Users/tester",
                                                 .resourceFolder = resources_});
    }

    // With the Manual schedule no pass runs by itself, so a test decides when one happens by
    // calling cycle().
    CrashReporterStart manualStart() const {
        return {.systemDirectories = std::vector{reports_}, .schedule = CrashSchedule::Manual};
    }

    std::filesystem::path support_;
    std::filesystem::path resources_;
    std::filesystem::path reports_;
    // Declared before the scheduler, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
};

// The argument wins over the resource file, and that over the built-in address. An argument of
// "///" is empty once its slashes are trimmed, so it falls through to the built-in one.
TEST_F(AppleCrashReporterStart, EndpointComesFromArgumentResourceOrBuiltInWithoutOuterSlashes) {
    const struct {
        std::optional<std::string> argument;
        std::optional<std::string> resource;
        std::string expected;
    } cases[] = {
        {"https://a.example///", "https://ignored.example", "https://a.example"},
        {std::nullopt, "https://res.example/", "https://res.example"},
        {std::nullopt, "https://res.example\n", "https://res.example\n"},  // only slashes are trimmed
        {"///", std::nullopt, kBuiltIn},
        {std::nullopt, std::nullopt, kBuiltIn},
    };
    for (const auto& c : cases) {
        // The last two cases have no resource and would otherwise read the file left by the case
        // before them.
        std::filesystem::remove(resources_ / "crash-api-base-url.txt");
        if (c.resource) writeFile(resources_ / "crash-api-base-url.txt", *c.resource);
        // Each case needs its own reporter, because a second start on the same one changes
        // nothing.
        auto reporter = makeReporter();
        CrashReporterStart options = manualStart();
        options.baseUrl = c.argument;
        reporter->start(options);
        EXPECT_EQ(reporter->endpoint(), c.expected);
    }
}

TEST_F(AppleCrashReporterStart, DefaultRootIsPerEndpointOwnerOnlyAndStartRunsOnce) {
    auto reporter = makeReporter();
    reporter->start(manualStart());
    // The folder is named by the hash of the endpoint, so queues for different services do not
    // mix.
    const auto expected = support_ / "Orvane" / "CrashReports" / AppleCrashReporter::hash(kBuiltIn);
    ASSERT_EQ(reporter->root(), expected);
    struct stat status {};
    ASSERT_EQ(::stat(expected.c_str(), &status), 0);
    // The mask drops the file type bits, leaving the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // These options differ in both endpoint and folder, so a second start that took effect would
    // show in either check below.
    CrashReporterStart other = manualStart();
    other.baseUrl = "https://other.example";
    other.storageRoot = support_ / "elsewhere";
    reporter->start(other);
    EXPECT_EQ(reporter->endpoint(), kBuiltIn);
    EXPECT_EQ(reporter->root(), expected);
}

TEST_F(AppleCrashReporterStart, InstallationIdIsStableAndAnEmptyFileIsReplaced) {
    auto first = makeReporter();
    first->start(manualStart());
    const std::string id = first->installation();
    // 36 is the length of a UUID in its usual form, 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(readFile(*first->root() / "installation"), id);
    auto second = makeReporter();
    second->start(manualStart());
    EXPECT_EQ(second->installation(), id);

    // An empty file counts as no identifier: a new one is made and written back, so that later
    // starts agree on it.
    writeFile(*first->root() / "installation", "");
    auto third = makeReporter();
    third->start(manualStart());
    EXPECT_NE(third->installation(), id);
    EXPECT_EQ(readFile(*first->root() / "installation"), third->installation());

    // Any other content is used unchanged, with its leading space and line end, as nothing is
    // trimmed or checked for form.
    writeFile(*first->root() / "installation", " kept as is\n");
    auto fourth = makeReporter();
    fourth->start(manualStart());
    EXPECT_EQ(fourth->installation(), " kept as is\n");
    // No temporary file is left behind.
    EXPECT_EQ(namesEndingWith(*first->root(), "").size(), 1u);
}

TEST_F(AppleCrashReporterStart, UncreatableRootLeavesTheReporterInert) {
    // "file" is a regular file, so no folder can be created beneath it and the start has no place
    // for its queue.
    writeFile(support_ / "file", "x");
    auto reporter = makeReporter();
    CrashReporterStart options;
    options.storageRoot = support_ / "file" / "queue";
    reporter->start(options);
    EXPECT_TRUE(reporter->isStarted());
    EXPECT_FALSE(reporter->root());
    // Without a root no timer may be left pending, since a pass would have no queue to work on.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(AppleCrashReporterStart, ManualScheduleNeverRunsAPassAutomaticRunsAtOnceThenEvery30s) {
    std::filesystem::copy(fixtureFolder() / "Retired", reports_ / "Retired");
    auto manual = makeReporter();
    CrashReporterStart options = manualStart();
    options.storageRoot = support_ / "manual";
    manual->start(options);
    // Five minutes would hold ten 30 s periods, so a schedule started by mistake would show.
    scheduler_.advanceBy(std::chrono::minutes(5));
    EXPECT_TRUE(namesEndingWith(support_ / "manual", ".json").empty());

    auto automatic = makeReporter();
    options.baseUrl = "http://not-loopback.example";  // passes import only: nothing may be sent there
    options.storageRoot = support_ / "automatic";
    options.schedule = CrashSchedule::Automatic;
    automatic->start(options);
    // Runs what is due without moving the clock, which shows that the first pass does not wait for
    // a period to end.
    scheduler_.runDue();
    EXPECT_EQ(namesEndingWith(support_ / "automatic", ".json").size(), 1u);
    // Added after the first pass, so only a later pass can import it: not yet at 29 s, but at 30
    // s.
    std::filesystem::copy(fixtureFolder() / "Orvane AI 输入法-2024-06-02-080000.ips", reports_);
    scheduler_.advanceBy(std::chrono::seconds(29));
    EXPECT_EQ(namesEndingWith(support_ / "automatic", ".json").size(), 1u);
    scheduler_.advanceBy(std::chrono::seconds(1));
    EXPECT_EQ(namesEndingWith(support_ / "automatic", ".json").size(), 2u);
}

TEST_F(AppleCrashReporterStart, PassIsSkippedWhileAnotherProcessHoldsTheQueue) {
    std::filesystem::copy(fixtureFolder() / "Retired", reports_ / "Retired");
    auto reporter = makeReporter();
    reporter->start(manualStart());
    const auto root = *reporter->root();
    {
        // The lock is held by a real second process and ends with this block, when the child is
        // destroyed.
        const LockHoldingChild other(root);
        EXPECT_EQ(runToEnd(scheduler_, reporter->cycle()), CrashPassOutcome::LockBusy);
        EXPECT_TRUE(namesEndingWith(root, ".json").empty());
        // Shows that the lock is really taken: an attempt without waiting is refused. Otherwise
        // LockBusy above could have had another cause.
        EXPECT_TRUE(std::holds_alternative<base::FileLock::Refusal>(
            base::FileLock::acquire(root / "queue.lock", base::FileLock::Wait::NotAtAll)));
    }
    // The skipped pass lost nothing: the same reporter imports the waiting report once the lock is
    // free.
    EXPECT_EQ(runToEnd(scheduler_, reporter->cycle()), CrashPassOutcome::Completed);
    EXPECT_EQ(namesEndingWith(root, ".json").size(), 1u);
}

}  // namespace
}  // namespace orvane::crash

namespace orvane::crash {
namespace {

TEST(CrashReporterThread, StartsSynchronouslyAndRunsItsFirstPassOnItsOwnThread) {
    using namespace orvane::crash::testing;
    const auto reports = freshFolder("thread-reports");
    // The "queue" folder does not exist yet, so the reporter has to create it while starting.
    const auto root = freshFolder("thread-support") / "queue";
    std::filesystem::copy(fixtureFolder() / "Retired", reports / "Retired");
    // The endpoint is plain http to a host that is not loopback, so the pass imports the report
    // but sends nothing.
    CrashReporterThread thread({.baseUrl = "http://not-loopback.example", .storageRoot = root,
                                .systemDirectories = std::vector{reports}},
                               {.builtInBaseUrl = "https://built-in.example",
                                .applicationSupport = freshFolder("thread-app-support"),
                                .homeFolder = "/Users/tester"});
    ASSERT_TRUE(thread.isRunning());
    EXPECT_FALSE(readFile(root / "installation").empty());  // settled before the constructor returned
    // The reporter works in real time on its own thread, so this polls for up to 500 turns of 10
    // ms, about 5 s, and stops at the first file.
    for (int turn = 0; turn < 500 && namesEndingWith(root, ".json").empty(); ++turn) spinEventLoop(10);
    EXPECT_EQ(namesEndingWith(root, ".json").size(), 1u);
}

}  // namespace
}  // namespace orvane::crash
