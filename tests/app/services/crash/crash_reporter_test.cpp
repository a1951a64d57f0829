// Crash capture of the library: escaped exceptions become event files, and
// flushes upload them under the shared acceptance rule.
#include "app/services/crash/crash_reporter.h"

#include "app/services/crash/crash_capturing_application.h"
#include "base/json_reader.h"
#include "base/unicode_text.h"
#include "base/qt/detach.h"
#include "base/qt/qt_scheduler.h"
#include "base/qt/sleep.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "shared/crash/crash_event.h"
#include "tests/shared/crash/crash_test_support.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include <signal.h>
#include <sys/resource.h>

namespace orvane::app {
namespace test_errors {
// Drives a crash reporter with real throws and checks the event files it writes and the requests
// it sends. The capture cases let exceptions escape from queued slots, timers, coroutines and a
// thread, then parse the one event file left in the test's folder. The flush cases write events
// with record(), run flush() against a local reference service, and compare the uploads with the
// marker files beside the events. Fixture and reporter share one virtual clock, so waits and
// retention are moved by hand, while Qt timers and HTTP need the real event loop to turn. Cases
// that construct a reporter directly call prepare() before they record or flush.
struct SlotFailure : std::runtime_error {
    // expectCapturedEvent() searches the diagnostic for the start of this text, so an exception
    // message that leaks into an event fails the test.
    SlotFailure() : std::runtime_error("secret message from /home/alice") {}
};

// Named throwers for the throw-site traces (external names: the test program
// exports them, so their frames have names).
[[gnu::noipa]] void failInsideASlot() { throw SlotFailure(); }
[[gnu::noipa]] void failInsideATimer() { throw std::out_of_range("index 7"); }
[[gnu::noipa]] void failInsideACoroutine() { throw std::length_error("too long"); }
}  // namespace test_errors

namespace {

using base::Json;
using namespace orvane::crash::testing;

// Used both to script replies and to pick out recorded requests; if it differed from the path the
// reporter posts to, the upload checks would see no requests.
const QString kPath = QStringLiteral("/v1/crash-reports");

// The cast is unchecked, so the test program must have created its application object as exactly
// this class before a case calls this.
CrashCapturingApplication<QCoreApplication>& application() {
    return *static_cast<CrashCapturingApplication<QCoreApplication>*>(QCoreApplication::instance());
}

// Gives each case a folder, a masked "home" and virtual time. CrashFlush derives from it and adds
// a running service.
class CrashCapture : public ::testing::Test {
protected:
    // The home is three levels above the program's directory: /b/tests/app/crash gives /b.
    // expectCapturedEvent() depends on this, because it wants a masked path in the diagnostic.
    void SetUp() override {
        folder_ = freshFolder("capture");
        // The build tree stands in for a home folder: every frame of the
        // trace names a binary under it.
        home_ = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                    .parent_path()
                    .parent_path()
                    .parent_path()
                    .string();
    }

    // Cases that do not care about the address take the default; those that go through
    // initialize() pass their own, since a capture there also starts a flush.
    CrashCaptureSettings settings(std::string baseUrl = "https://api.example") const {
        return {.folder = folder_, .baseUrl = std::move(baseUrl), .homeFolder = home_, .osVersion = "Debian 12"};
    }

    // The one event file of the folder, parsed.
    Json onlyEvent() const {
        // Marker files such as "x.json.sent" do not end in ".json", so they are not counted as
        // events.
        const auto names = namesEndingWith(folder_, ".json");
        // Throws instead of asserting because a fatal GoogleTest assertion cannot be used in a
        // function that returns a value. It also guards names[0] against an empty list.
        if (names.size() != 1) throw std::runtime_error("expected one event, found " + std::to_string(names.size()));
        return Json::parse(readFile(folder_ / names[0]));
    }

    void expectCapturedEvent(const Json& event, const std::string& type) const {
        // The expected list is not alphabetical, so this pins the order in which the keys were
        // written as well as their names. A field added to the event has to be added here in its
        // place.
        std::vector<std::string> keys;
        for (const auto& item : event.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"project_key", "event_id", "installation_id", "platform", "component",
                                                  "kind", "occurred_at", "app_version", "os_version",
                                                  "exception_type", "diagnostic"}));
        EXPECT_EQ(event["project_key"], "duvur-odozu-vidaru");
        EXPECT_TRUE(std::regex_match(event["event_id"].get<std::string>(), std::regex("[0-9a-f]{32}")));
        // Expected unchanged although settings() names Debian as the system: the value does not
        // follow osVersion.
        EXPECT_EQ(event["platform"], "macos");
        EXPECT_EQ(event["component"], "app");
        EXPECT_EQ(event["kind"], "dart_error");
        std::string now = clock_.now().toIso8601();  // whole milliseconds: three digits are written
        // Drops the last three fraction digits and keeps the closing letter: a text ending in
        // ".678000Z" becomes ".678Z". The event holds milliseconds, the clock's own text holds
        // more digits.
        now.erase(now.size() - 4, 3);
        EXPECT_EQ(event["occurred_at"], now);
        EXPECT_EQ(event["app_version"], "1.0.12+43");
        EXPECT_EQ(event["os_version"], "Debian 12");
        EXPECT_EQ(event["exception_type"], type);
        const std::string diagnostic = event["diagnostic"];
        EXPECT_FALSE(diagnostic.empty());
        // Both searches are needed: finding "<home>" shows that a path was masked, and not finding
        // the raw folder shows that no occurrence was missed.
        EXPECT_NE(diagnostic.find("<home>"), std::string::npos) << diagnostic;
        EXPECT_EQ(diagnostic.find(home_), std::string::npos) << diagnostic;
        EXPECT_EQ(diagnostic.find("secret message"), std::string::npos);  // the message is not part of the event
    }

    std::filesystem::path folder_;
    std::string home_;
    // Declared before scheduler_, which is constructed from it.
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
};

TEST_F(CrashCapture, ExceptionFromAQueuedSlotLeavesOneEvent) {
    CrashReporter reporter(scheduler_, settings());
    reporter.prepare();
    application().setCrashReporter(&reporter);
    QObject receiver;
    // The lambda runs inside processEvents(), so the exception must be stopped by the application
    // object. If it were not, it would leave processEvents() and fail the test before any event is
    // read.
    QMetaObject::invokeMethod(&receiver, [] { throw test_errors::SlotFailure(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // The application holds a plain pointer to a local reporter, so it is cleared before the
    // reporter goes out of scope.
    application().setCrashReporter(nullptr);
    const Json event = onlyEvent();
    expectCapturedEvent(event, "orvane::app::test_errors::SlotFailure");
    EXPECT_EQ(event["installation_id"], reporter.installationId());
}

TEST_F(CrashCapture, ExceptionFromATimerCallbackLeavesOneEvent) {
    CrashReporter reporter(scheduler_, settings());
    reporter.prepare();
    application().setCrashReporter(&reporter);
    // A real Qt timer is needed here: scheduler_ runs its callbacks from advanceBy() on the test's
    // own stack, outside Qt's event delivery, where the application object could not catch the
    // throw.
    base::QtScheduler realTimers(clock_);
    const base::TimerHandle timer =
        realTimers.scheduleOnce(std::chrono::milliseconds(1), [] { throw std::out_of_range("index 7"); });
    // Stops as soon as the event file appears and gives up after 100 turns; onlyEvent() then
    // reports the missing file.
    for (int turn = 0; turn < 100 && namesEndingWith(folder_, ".json").empty(); ++turn) spinEventLoop(5);
    application().setCrashReporter(nullptr);
    expectCapturedEvent(onlyEvent(), "std::out_of_range");
}

QCoro::Task<> failAfterAWait(base::Scheduler& scheduler) {
    // The wait moves the throw out of the detach() call and into the later advanceBy(). The
    // scheduler is held by reference, so it must outlive the suspended coroutine.
    co_await base::sleepFor(scheduler, std::chrono::seconds(1));
    throw test_errors::SlotFailure();
}

TEST_F(CrashCapture, ExceptionFromADetachedCoroutineLeavesOneEventAndReachesThePreviousHook) {
    int previousCalls = 0;
    // Installed before the reporter, so that the case can tell whether the reporter's hook passes
    // the exception on. The count goes to 1 while the reporter lives and to 2 after it is gone,
    // with still one event file.
    const base::ScopedDetachedExceptionHook previous([&](std::exception_ptr) { ++previousCalls; });
    {
        // A capture by an initialized reporter also starts a flush. Plain HTTP to a host that is
        // not loopback uploads nothing, which keeps the case off the network.
        const auto reporter = CrashReporter::initialize(scheduler_, settings("http://not-loopback.example"));
        base::detach(failAfterAWait(scheduler_));
        // Nothing may be written yet: the coroutine is still suspended until the virtual second
        // has passed.
        EXPECT_TRUE(namesEndingWith(folder_, ".json").empty());
        scheduler_.advanceBy(std::chrono::seconds(1));
        expectCapturedEvent(onlyEvent(), "orvane::app::test_errors::SlotFailure");
        EXPECT_EQ(previousCalls, 1);
    }
    // The reporter's hooks went with it; the previous one is back.
    base::detach(failAfterAWait(scheduler_));
    scheduler_.advanceBy(std::chrono::seconds(1));
    EXPECT_EQ(previousCalls, 2);
    EXPECT_EQ(namesEndingWith(folder_, ".json").size(), 1u);
}

QCoro::Task<> failInsideACoroutineAfterAWait(base::Scheduler& scheduler) {
    co_await base::sleepFor(scheduler, std::chrono::seconds(1));
    // Thrown from a plain function so that the top frame carries that function's name and not the
    // name of the coroutine's body.
    test_errors::failInsideACoroutine();
}

// The first lines of a diagnostic: the thrower's frame, after at most a
// sanitizer's forwarding frame.
std::vector<std::string> leadingLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The size is tested before getline(), so at most three lines are taken; a shorter text gives
    // fewer, and an empty one gives none.
    for (std::string line; lines.size() < 3 && std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(CrashCapture, TheEventsStackStartsWhereTheExceptionWasThrown) {
    // The three ways of raising end in different catchers: the slot and the timer in the
    // application object, the coroutine in the detached-exception hook. The trace has to lead to
    // the thrower in all of them.
    const struct {
        const char* from;
        std::function<void()> raise;
        const char* thrower;
    } cases[] = {
        {"a queued slot",
         [] {
             QObject receiver;
             QMetaObject::invokeMethod(&receiver, [] { test_errors::failInsideASlot(); }, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         },
         "orvane::app::test_errors::failInsideASlot()"},
        {"a timer",
         [this] {
             base::QtScheduler realTimers(clock_);
             const base::TimerHandle timer =
                 realTimers.scheduleOnce(std::chrono::milliseconds(1), [] { test_errors::failInsideATimer(); });
             for (int turn = 0; turn < 100 && namesEndingWith(folder_, ".json").empty(); ++turn) spinEventLoop(5);
         },
         "orvane::app::test_errors::failInsideATimer()"},
        {"a detached coroutine",
         [this] {
             base::detach(failInsideACoroutineAfterAWait(scheduler_));
             scheduler_.advanceBy(std::chrono::seconds(1));
         },
         "orvane::app::test_errors::failInsideACoroutine()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Events of the previous case must go: onlyEvent() accepts one file, and the timer case's
        // polling loop would stop at once if it found an old one.
        std::filesystem::remove_all(folder_);
        {
            const auto reporter = CrashReporter::initialize(scheduler_, settings("http://not-loopback.example"));
            application().setCrashReporter(reporter.get());
            c.raise();
            // Runs before the block ends and destroys the reporter the application points to.
            application().setCrashReporter(nullptr);
        }
        const std::string diagnostic = onlyEvent()["diagnostic"];
        // Looks for the thrower among the leading lines instead of demanding the very first, which
        // leaves room for a forwarding frame above it.
        EXPECT_THAT(leadingLines(diagnostic), ::testing::Contains(::testing::HasSubstr(c.thrower))) << diagnostic;
    }
}

TEST_F(CrashCapture, TerminateWritesTheEventBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");  // forked: the child shares this folder
    const auto die = [this] {
        const auto reporter = CrashReporter::initialize(scheduler_, settings("http://not-loopback.example"));
        // An exception that leaves a thread's function calls std::terminate, so join() does not
        // return and the process ends here. The event therefore has to be written by the terminate
        // handling itself.
        std::thread([] { throw test_errors::SlotFailure(); }).join();
    };
    // Only the forked child runs die(); the parent goes on and reads the file the child left in
    // the shared folder.
    EXPECT_DEATH(die(), "");
    expectCapturedEvent(onlyEvent(), "orvane::app::test_errors::SlotFailure");
}

TEST_F(CrashCapture, TwoCapturesGiveTwoIdsAndInstallationIdIsStableAndTrimmed) {
    CrashReporter reporter(scheduler_, settings());
    reporter.prepare();
    const std::string id = reporter.installationId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}")));
    // The clock does not move between the two records, so two files show that event ids are not
    // made from the time alone.
    reporter.record("A", "trace");
    reporter.record("B", "trace");
    EXPECT_EQ(namesEndingWith(folder_, ".json").size(), 2u);

    // Stored with spaces and a line break around it, as after an edit by hand; the id read back
    // must be the bare 32 digits.
    writeFile(folder_ / "installation", "  " + id + "\n");
    CrashReporter again(scheduler_, settings());
    again.prepare();
    EXPECT_EQ(again.installationId(), id);
    writeFile(folder_ / "installation", "");
    CrashReporter fresh(scheduler_, settings());
    fresh.prepare();
    EXPECT_NE(fresh.installationId(), id);
    // The new id is also saved, so that a later reporter finds the same one.
    EXPECT_EQ(readFile(folder_ / "installation"), fresh.installationId());
}

// Events hold stacks and paths of the user's session: a folder the reporter
// creates is its owner's alone.
TEST_F(CrashCapture, TheFolderItCreatesIsTheOwnersAlone) {
    // Two missing levels are asked for, because the parent folder has to get the restricted
    // permissions too, not just the last one.
    CrashCaptureSettings nested = settings();
    nested.folder = folder_ / "crash" / "events";
    CrashReporter reporter(scheduler_, nested);
    reporter.prepare();
    for (const auto& folder : {folder_ / "crash", nested.folder}) {
        // Compared under the mask of the ordinary permission bits: the result must be 0700, with
        // nothing for group or others.
        const auto permissions = std::filesystem::status(folder).permissions();
        EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all) << folder;
    }
    EXPECT_FALSE(reporter.installationId().empty());
}

TEST(CrashSanitize, MasksHomesOfEverySystemAndCutsByCodePoints) {
    const struct {
        const char* text;
        const char* home;
        const char* expected;
    } cases[] = {
        {"at /Users/amy/src/x.dart:4", "", "at /Users/<user>/src/x.dart:4"},
        {R"(at C:\Users\amy\src\x.dart)", "", R"(at C:\Users\<user>\src\x.dart)"},
        {"at /home/amy/src/x.cpp", "", "at /home/<user>/src/x.cpp"},
        {"at /srv/build/me/x.cpp and /srv/build/me", "/srv/build/me", "at <home>/x.cpp and <home>"},
        {"at /home/amy/x and /home/bob/y", "/home/amy", "at <home>/x and /home/<user>/y"},
    };
    // In the last row the given home has to be replaced before the general patterns apply.
    // Otherwise /home/amy would already have become /home/<user> and "<home>" could not appear.
    for (const auto& c : cases) EXPECT_EQ(CrashReporter::sanitize(c.text, c.home), c.expected) << c.text;
    // Builds 50000 code points in 75000 bytes, since "é" takes two bytes in UTF-8 and "x" takes
    // one. A limit counted in bytes would miss the expected 45000 and could split a character.
    std::string longTrace;
    for (int i = 0; i < 25000; ++i) longTrace += "é";
    longTrace += std::string(25000, 'x');
    const std::string cut = CrashReporter::sanitize(longTrace, "");
    EXPECT_EQ(base::countCodePoints(cut), 45000u);
    // Whatever is dropped, the last 20000 characters of the trace must survive.
    EXPECT_TRUE(cut.ends_with(std::string(20000, 'x')));
}

TEST(CrashCaptureFolder, IsNamedByTheUnpaddedUrlSafeBase64OfTheBaseUrl) {
    // "https://a.example/?" encodes with "_" and needs one "=" of padding.
    EXPECT_EQ(crashCaptureFolder("/support", "https://a.example/?"),
              std::filesystem::path("/support/crash_reports/dart/aHR0cHM6Ly9hLmV4YW1wbGUvPw"));
    // The bytes 3F 3E 3F split into the six-bit values 15, 51, 56 and 63, giving "Pz4_". Standard
    // Base64 would end in "/", which would add a folder level to the path.
    EXPECT_EQ(crashCaptureFolder("/s", "?>?"), std::filesystem::path("/s/crash_reports/dart/Pz4_"));
}

class CrashFlush : public CrashCapture {
protected:
    // The base fixture goes first, since it sets the folder. If the service does not start, the
    // fatal assertion ends SetUp() and GoogleTest skips the test body.
    void SetUp() override {
        CrashCapture::SetUp();
        const auto started = service_.start();
        ASSERT_TRUE(started.baseUrl);
        baseUrl_ = started.baseUrl->toString().toStdString();
    }

    // Lists what was posted, in order of arrival, whether or not the reply accepted it. A body
    // without an event id throws.
    std::vector<std::string> uploadedIds() const {
        std::vector<std::string> ids;
        for (const auto& request : service_.requestsTo(kPath)) {
            ids.push_back(Json::parse(request.body.toStdString()).at("event_id").get<std::string>());
        }
        return ids;
    }

    std::vector<std::string> eventIds() const {
        std::vector<std::string> ids;
        // An event's file is named after its id, so cutting the five characters of ".json" gives
        // the id.
        for (const auto& name : namesEndingWith(folder_, ".json")) ids.push_back(name.substr(0, name.size() - 5));
        return ids;
    }

    tools::ReferenceService service_;
    std::string baseUrl_;
};

TEST_F(CrashFlush, AcceptedEventsAreMarkedAndPurgedAfterSevenDays) {
    CrashReporter reporter(scheduler_, settings(baseUrl_));
    reporter.prepare();
    reporter.record("A", "trace");
    const std::string id = eventIds().at(0);
    runToEnd(scheduler_, reporter.flush());
    ASSERT_EQ(uploadedIds(), std::vector<std::string>{id});
    EXPECT_EQ(service_.requestsTo(kPath)[0].header("content-type"), QByteArray("application/json; charset=utf-8"));
    // The marker's content is the time of acceptance, from which the seven days are counted below.
    EXPECT_EQ(readFile(folder_ / (id + ".json.sent")), clock_.now().toIso8601());

    // At day 6 the event is still there; one more day makes it 7 and the flush removes event and
    // marker together. The upload count stays 1, so a marked event is not sent again.
    scheduler_.advanceBy(std::chrono::hours(24 * 6));
    runToEnd(scheduler_, reporter.flush());
    EXPECT_TRUE(std::filesystem::exists(folder_ / (id + ".json")));
    scheduler_.advanceBy(std::chrono::hours(24));
    runToEnd(scheduler_, reporter.flush());
    EXPECT_FALSE(std::filesystem::exists(folder_ / (id + ".json")));
    EXPECT_FALSE(std::filesystem::exists(folder_ / (id + ".json.sent")));
    EXPECT_EQ(uploadedIds().size(), 1u);
}

TEST_F(CrashFlush, ARefusedUploadKeepsTheEventAndStopsTheFlush) {
    const struct {
        const char* what;
        int status;
        const char* body;
    } cases[] = {
        {"another event id", 200, R"({"accepted":true,"event_id":"0000"})"},
        {"accepted false", 200, R"({"accepted":false,"event_id":"%ID%"})"},
        {"redirect", 302, R"({"accepted":true,"event_id":"%ID%"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_);
        service_.clearRequests();
        CrashReporter reporter(scheduler_, settings(baseUrl_));
        reporter.prepare();
        reporter.record("A", "trace");
        reporter.record("B", "trace");
        // The flush is expected to begin with the file that directory iteration yields first. That
        // order is unspecified, so the case asks the same kind of iterator instead of assuming
        // that A comes before B.
        const std::string first = namesEndingWith(folder_, ".json").empty() ? "" : [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
                const std::string name = entry.path().filename().string();
                if (name.ends_with(".json")) return name.substr(0, name.size() - 5);
            }
            return std::string();
        }();
        // Putting the real id into the body leaves one fault per case: in the second just the
        // accepted flag, in the third just the status.
        tools::ScriptedReply reply{.status = c.status,
                                   .body = QByteArray(c.body).replace("%ID%", QByteArray::fromStdString(first))};
        reply.headers = {{"Location", "/v1/crash-reports-elsewhere"}};
        // The scripted reply answers one request. The second flush below gets the service's normal
        // answers and uploads both events.
        service_.scriptReply(kPath, reply);
        runToEnd(scheduler_, reporter.flush());
        // One request in all: after the refusal the second event is not tried in the same flush.
        EXPECT_EQ(uploadedIds(), std::vector<std::string>{first});
        EXPECT_TRUE(namesEndingWith(folder_, ".sent").empty());
        runToEnd(scheduler_, reporter.flush());
        EXPECT_EQ(namesEndingWith(folder_, ".sent").size(), 2u);
    }
}

// Lowers the file size limit while it lives, so that a write past it fails
// partway (with EFBIG, SIGXFSZ ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignored before the limit is lowered, because the default action of SIGXFSZ ends the
        // process.
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft
        // one again without privileges.
        lowered.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) throw std::runtime_error("cannot lower the file size limit");
    }
    // The limit goes back first and the handler second, so that no write can meet the low limit
    // with the default action in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still needs them lowered.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(CrashFlush, AFailedWriteLeavesNoEventForTheFlush) {
    const struct {
        const char* what;
        // Returns a guard whose lifetime is the length of the failure, or null when the damage
        // needs no undoing.
        std::function<std::unique_ptr<FileSizeLimit>(const std::filesystem::path& folder)> arrange;
    } cases[] = {
        {"the write stops partway", [](const auto&) { return std::make_unique<FileSizeLimit>(64); }},
        {"the folder is gone",
         [](const auto& folder) {
             std::filesystem::remove_all(folder);
             return nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_);
        service_.clearRequests();
        CrashReporter reporter(scheduler_, settings(baseUrl_));
        reporter.prepare();
        {
            // Taken after prepare(), so that only the event's write is hit: 1000 characters of
            // trace cannot fit in 64 bytes. The limit covers the whole process and is lifted at
            // the end of this block, before the flush.
            const auto failing = c.arrange(folder_);
            reporter.record("A", std::string(1000, 't'));
        }
        EXPECT_TRUE(!std::filesystem::exists(folder_) || namesEndingWith(folder_, ".json").empty());
        // The second case removed the folder; it is put back so that the flush has one to list.
        std::filesystem::create_directories(folder_);
        runToEnd(scheduler_, reporter.flush());
        // A partial file under an event's name would either be uploaded or be set aside as
        // corrupt. This and the next check exclude both.
        EXPECT_TRUE(service_.requestsTo(kPath).empty());
        EXPECT_TRUE(namesEndingWith(folder_, ".corrupt").empty());
    }
}

TEST_F(CrashFlush, AFileThatIsNoEventIsSetAsideWithoutStoppingTheFlushAndPurgedAWeekLater) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{"},
        {"a JSON list", "[1]"},
        {"an object without an event id", R"({"kind":"dart_error"})"},
        {"too large to be read", std::string(1'000'000, ' ')},
    };
    // Makes a valid event whose id can match its file name, so the good files differ from the bad
    // one in content alone.
    const auto eventText = [](const std::string& id) {
        return crash::CrashEvent{.eventId = id, .installationId = "i", .component = "app", .kind = "dart_error"}
            .toJsonText();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        service_.clearRequests();
        // Listed: a good event, the bad file, another good event.
        const auto names = threeNamesInListingOrder(folder_, "entry");
        ASSERT_EQ(names.size(), 3u);
        const std::string first = names[0].substr(0, names[0].size() - 5);
        const std::string last = names[2].substr(0, names[2].size() - 5);
        // The bad file lies between two good ones in listing order, so a flush that stopped at it
        // would leave the last one without an upload.
        writeFile(folder_ / names[0], eventText(first));
        writeFile(folder_ / names[1], c.bytes);
        writeFile(folder_ / names[2], eventText(last));
        CrashReporter reporter(scheduler_, settings(baseUrl_));
        reporter.prepare();
        const orvane::testing::LogCapture log;

        runToEnd(scheduler_, reporter.flush());
        EXPECT_EQ(uploadedIds(), (std::vector<std::string>{first, last}));
        EXPECT_EQ(namesEndingWith(folder_, ".sent"), (std::vector<std::string>{names[0] + ".sent", names[2] + ".sent"}));
        const std::filesystem::path aside = folder_ / (names[1] + ".corrupt");
        EXPECT_FALSE(std::filesystem::exists(folder_ / names[1]));
        // The file is renamed, not rewritten: its bytes stay available for inspection.
        EXPECT_EQ(readFile(aside), c.bytes);
        EXPECT_NE(log.allMessages().find("crash event set aside as " + names[1] + ".corrupt"), std::string::npos)
            << log.allMessages();

        // Reaches one second before the seven days, where the file must remain; the next second
        // completes the week and the flush removes it.
        scheduler_.advanceBy(std::chrono::hours(24 * 7) - std::chrono::seconds(1));
        runToEnd(scheduler_, reporter.flush());
        EXPECT_TRUE(std::filesystem::exists(aside));
        scheduler_.advanceBy(std::chrono::seconds(1));
        runToEnd(scheduler_, reporter.flush());
        EXPECT_FALSE(std::filesystem::exists(aside));
        EXPECT_EQ(uploadedIds().size(), 2u);
    }
}

TEST_F(CrashFlush, PlainHttpToAnotherHostUploadsNothing) {
    // The refusal depends on scheme and host, so flush() can finish without any reply.
    CrashReporter reporter(scheduler_, settings("http://192.0.2.1:9"));
    reporter.prepare();
    reporter.record("A", "trace");
    runToEnd(scheduler_, reporter.flush());
    EXPECT_TRUE(namesEndingWith(folder_, ".sent").empty());
}

TEST_F(CrashFlush, CaptureStartsAFlushAndTheTimerRepeatsIt) {
    // capture() writes the event and starts a flush, while record() only writes. The second event
    // therefore waits for the periodic timer, which runs on virtual time.
    const auto reporter = CrashReporter::initialize(scheduler_, settings(baseUrl_));
    reporter->capture(std::make_exception_ptr(std::logic_error("x")));
    for (int turn = 0; turn < 300 && namesEndingWith(folder_, ".sent").empty(); ++turn) spinEventLoop(10);
    EXPECT_EQ(namesEndingWith(folder_, ".sent").size(), 1u);
    reporter->record("written only", "trace");
    spinEventLoop(50);
    EXPECT_EQ(namesEndingWith(folder_, ".sent").size(), 1u);
    // Moving the virtual clock fires the timer, but the upload itself still needs the real event
    // loop, hence the polling that follows.
    scheduler_.advanceBy(CrashReporter::kFlushInterval);
    for (int turn = 0; turn < 300 && namesEndingWith(folder_, ".sent").size() < 2; ++turn) spinEventLoop(10);
    EXPECT_EQ(namesEndingWith(folder_, ".sent").size(), 2u);
}

}  // namespace
}  // namespace orvane::app
