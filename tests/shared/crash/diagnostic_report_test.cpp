// Converting system reports into crash events.
#include "shared/crash/diagnostic_report.h"

#include "base/outside_json.h"
#include "tests/shared/crash/crash_test_support.h"
#include "tests/support/fuzz_fixtures.h"
#include "tests/support/thread_cpu_time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::crash {
namespace {

using base::Json;
using testing::fixtureFolder;
using testing::readFile;

// Feeds report text, from fixture files and from strings built here, through parseIPS and
// parseReportTime and checks the event fields that come out. A report is a JSON header, a line
// feed and a JSON body; several tests start from a small accepted body and change one part of it.
// Two refusals are kept apart: an empty result for a report that is foreign, malformed or cut
// short, and a thrown OutsideJsonError for one nested too deeply. The fixed context supplies the
// time and the installation, so fallback values can be compared exactly.
const ReportContext kContext{
    .installation = "install-1",
    .homeFolder = "/Users/tester",
    .now = base::Instant::parseIso8601("2026-03-01T12:00:00.5Z").value(),
};

std::string report(const Json& header, const Json& body) { return header.dump() + "\n" + body.dump(); }

// Enough for parseIPS to give an event: a bundle identifier it takes as ours and an exception
// object. Threads, versions, times and the incident are left out, so a test that adds none of them
// sees the fallbacks.
Json minimalBody() {
    return Json{{"bundleInfo", {{"CFBundleIdentifier", "com.plaxon.revazodozidir"}}},
                {"exception", {{"type", "EXC_CRASH"}}}};
}

TEST(ParseIPS, InputMethodFixtureGivesTheFullRecordInOrder) {
    const auto event =
        parseIPS(readFile(fixtureFolder() / "Retired/VernioInputMethod-2024-05-01-102029.ips"), kContext);
    ASSERT_TRUE(event);
    const Json record = Json::parse(event->toJsonText());
    std::vector<std::string> keys;
    // Keys are collected in the order the record holds them, so the comparison below fails on a
    // moved field as well as on an added or lost one.
    for (const auto& item : record.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"project_key", "event_id", "installation_id", "platform", "component",
                                              "kind", "occurred_at", "app_version", "os_version", "exception_type",
                                              "diagnostic"}));
    EXPECT_EQ(record["project_key"], "duvur-odozu-vidaru");
    EXPECT_EQ(record["event_id"], "macos-" + crashHash("5D1F0C2E-1111-4A6B-9C3D-000000000001"));
    // The prefix "macos-" takes 6 characters, which leaves 64 for the hash.
    EXPECT_EQ(record["event_id"].get<std::string>().size(), 70u);
    EXPECT_EQ(record["installation_id"], "install-1");
    EXPECT_EQ(record["platform"], "macos");
    EXPECT_EQ(record["component"], "input_method");
    EXPECT_EQ(record["kind"], "native_crash");
    EXPECT_EQ(record["occurred_at"], "2024-05-01T02:20:29Z");
    EXPECT_EQ(record["app_version"], "1.0.12+43");
    EXPECT_EQ(record["os_version"], "macOS 14.4.1");
    EXPECT_EQ(record["exception_type"], "EXC_BAD_ACCESS");
    // Three heading lines come first, then one line for each frame, with the binary's id in
    // brackets and the offset last. The home folder appears as <home> and an account name under
    // /Users as <user>, so neither reaches the event.
    EXPECT_EQ(record["diagnostic"],
              "Exception: EXC_BAD_ACCESS\nSignal: SIGSEGV\nCodes: 0x0000000000000001, 0x0000000000000000\n"
              "VernioInputMethod [AAAA-1111] VernioInputController.commit(<home>/src/Vernio/controller.cpp:42) +4096\n"
              "VernioInputMethod [AAAA-1111] unsymbolicated +1234\n"
              "? [] loaded from /Users/<user>/Library/Input Methods +8\n"
              "libsystem_kernel.dylib [BBBB-2222] __pthread_kill +36\n");
}

TEST(ParseIPS, AppFixtureUsesHeaderFallbacksAndTheTriggeredThread) {
    const auto event = parseIPS(readFile(fixtureFolder() / "Orvane AI 输入法-2024-06-02-080000.ips"), kContext);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->component, "app");
    EXPECT_EQ(event->eventId, "macos-" + crashHash("HEADER-ONLY-INCIDENT"));
    EXPECT_EQ(event->occurredAt, "2024-06-02T06:00:00Z");
    // The halves around the plus sign fall back separately: here only the second is missing, while
    // a report with neither gives "unknown+unknown".
    EXPECT_EQ(event->appVersion, "1.0.12+unknown");
    EXPECT_EQ(event->osVersion, "macOS");
    EXPECT_EQ(event->diagnostic,
              "Exception: EXC_CRASH\nSignal: SIGABRT\nCodes: 6\nOrvane [CCCC-3333] abort_with_payload +77\n");
}

// Each case must give an empty result without throwing, since an exception would mark the report
// as one that can never be read.
TEST(ParseIPS, ReportsThatAreNotOursOrNotReportsGiveNothing) {
    const std::string bodyText = minimalBody().dump();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no line feed", bodyText},
        {"header not an object", "[1]\n" + bodyText},
        {"body not JSON", "{}\n{\"bundleInfo\":"},
        {"foreign bundle", report(Json::object(), {{"bundleInfo", {{"CFBundleIdentifier", "com.example"}}}, {"exception", Json::object()}})},
        {"bundle id not text", report(Json::object(), {{"bundleInfo", {{"CFBundleIdentifier", 7}}}, {"exception", Json::object()}})},
        {"no exception", report(Json::object(), {{"bundleInfo", {{"CFBundleIdentifier", "com.plaxon.revazodozidir"}}}})},
        {"exception not an object", report(Json::object(), {{"bundleInfo", {{"CFBundleIdentifier", "com.plaxon.revazodozidir"}}}, {"exception", "x"}})},
    };
    for (const auto& c : cases) EXPECT_FALSE(parseIPS(c.bytes, kContext)) << c.what;
    // parseIPS is given the bytes and not the file name, so a report is refused for its content
    // even when its name looks like one of ours.
    for (const char* name : {"Runner-2024-01-01-000000.ips", "talvoro-2024-01-02-000000.ips",
                             "OrvaneAI输入法-2024-01-03-000000.ips", "VernioInputMethod-2024-01-04-000000.ips"}) {
        EXPECT_FALSE(parseIPS(readFile(fixtureFolder() / name), kContext)) << name;
    }
}

// The brackets balance, so depth is the only thing wrong with the value.
std::string nestedLists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseIPS, DeeplyNestedValuesAreRefusedForGood) {
    std::string deepTrain;
    // Opens 60000 objects, each the value of the key "a" in the one before; the next line puts 1
    // in the innermost and closes them all.
    for (int i = 0; i < 60000; ++i) deepTrain += "{\"a\":";
    deepTrain += "1" + std::string(60000, '}');
    const std::string body = minimalBody().dump();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"signal 60000 deep", "{}\n" + body.substr(0, body.size() - 2) + ",\"signal\":" + nestedLists(60000) + "}}"},
        {"train 60000 deep", "{}\n" + body.substr(0, body.size() - 1) + ",\"osVersion\":{\"train\":" + deepTrain + "}}"},
        {"header 300 deep", "{\"x\":" + nestedLists(300) + "}\n" + body},
    };
    for (const auto& c : cases) {
        try {
            (void)parseIPS(c.bytes, kContext);
            ADD_FAILURE() << c.what << ": read";
        } catch (const base::OutsideJsonError& error) {
            EXPECT_EQ(error.reason(), "nested deeper than 256 levels") << c.what;
        }
    }
    // A part that merely ends early may still be being written.
    EXPECT_FALSE(parseIPS("{}\n" + body.substr(0, 40), kContext));
    // 256 open brackets reach the limit without passing it, so this counts as text that ends early
    // and gives an empty result, not the error.
    EXPECT_FALSE(parseIPS("{}\n" + std::string(256, '['), kContext));
}

// The folder also holds input that does give an event, such as the capture-time file used in the
// next test, so only the deep- files are expected to throw.
TEST(ParseIPS, KeptFuzzingInputsAreRefusedForGood) {
    for (const auto& file : orvane::testing::fuzzFixtures("diagnostic_report")) {
        if (!file.filename().string().starts_with("deep-")) continue;  // the nesting findings
        EXPECT_THROW((void)parseIPS(orvane::testing::readFuzzFixture(file), kContext), base::OutsideJsonError)
            << file.filename();
    }
}

// A capture time whose offset moves it before year 0000 was written as
// "-0001-...", which no reader of the event takes; now it is no time at all.
TEST(ParseIPS, KeptCaptureTimeOutsideTheFourDigitYearsFallsBackToNow) {
    const auto event = parseIPS(
        orvane::testing::readFuzzFixture(orvane::testing::fuzzFixtureFolder("diagnostic_report") /
                                         "capture-time-offset-before-year-0000.ips"),
        kContext);
    ASSERT_TRUE(event);
    // The context's time is half a second past noon; the event is written in whole seconds, so the
    // .5 is dropped.
    EXPECT_EQ(event->occurredAt, "2026-03-01T12:00:00Z");
}

TEST(ParseIPS, AReportOfManyKeysIsRead) {
    // Built as text: Json's own insertion is what made this quadratic.
    const std::string body = minimalBody().dump();
    // The body's last brace is left off so that more keys can follow. The osVersion comes after
    // all 160000 of them, and finding "14.5" shows that the reader got to the end.
    std::string bytes = "{}\n" + body.substr(0, body.size() - 1);
    for (int i = 0; i < 160000; ++i) bytes += ",\"key" + std::to_string(i) + "\":" + std::to_string(i);
    bytes += ",\"osVersion\":{\"train\":\"14.5\"}}";
    const auto start = orvane::testing::threadCpuTime();
    const auto event = parseIPS(bytes, kContext);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->osVersion, "14.5");
    // A sanity bound only, in processor time (a loaded machine stretches the
    // wall clock); the measured figure is bench/base's.
    EXPECT_LT(orvane::testing::threadCpuTime() - start, std::chrono::seconds(10));
}

TEST(ParseIPS, PicksTheCrashedThreadAndLimitsItsFrames) {
    Json frames = Json::array();
    for (int i = 0; i < 250; ++i) frames.push_back({{"symbol", "f" + std::to_string(i)}});
    // One frame in the first thread against 250 in the triggered one: the number of lines tells
    // which thread was taken, or that none was.
    const Json twoThreads = Json::array({{{"frames", {{{"symbol", "first"}}}}}, {{"triggered", true}, {"frames", frames}}});
    // Every diagnostic here has three heading lines, each ended by a line feed, and one more line
    // for each frame, hence the sums of 3 and a frame count below.
    const auto linesOf = [](const Json& body) {
        const auto event = parseIPS(report(Json::object(), body), kContext);
        const std::string& text = event.value().diagnostic;
        return std::count(text.begin(), text.end(), '\n');
    };
    Json body = minimalBody();
    body["threads"] = twoThreads;
    EXPECT_EQ(linesOf(body), 3 + 100);  // the triggered thread, first 100 frames
    // A valid index wins over the triggered flag, so the first thread's single frame is listed.
    body["faultingThread"] = 0;
    EXPECT_EQ(linesOf(body), 3 + 1);
    // An integer outside the list does not fall back to the triggered thread; only a value that is
    // no integer does.
    body["faultingThread"] = 3;  // past the end: no thread
    EXPECT_EQ(linesOf(body), 3);
    body["faultingThread"] = -1;
    EXPECT_EQ(linesOf(body), 3);
    body["faultingThread"] = 1.0;  // not an integer: the triggered thread again
    EXPECT_EQ(linesOf(body), 3 + 100);

    // One past the last thread names none, whatever the count. The lists fill
    // their storage exactly, so an unchecked read past the end would also leave
    // it, for AddressSanitizer to see.
    for (const std::size_t count : {1u, 2u, 4u}) {
        Json threads = Json::array();
        for (std::size_t i = 0; i < count; ++i) threads.push_back({{"frames", {{{"symbol", "f" + std::to_string(i)}}}}});
        Json pastTheEnd = minimalBody();
        pastTheEnd["threads"] = threads;
        pastTheEnd["faultingThread"] = count;
        const auto event = parseIPS(report(Json::object(), pastTheEnd), kContext);
        ASSERT_TRUE(event) << count;
        EXPECT_EQ(event->diagnostic, "Exception: EXC_CRASH\nSignal: \nCodes: \n") << count;
    }
}

TEST(ParseIPS, FallsBackForMissingTimesIncidentsAndValues) {
    Json body = minimalBody();
    body["captureTime"] = "2024-05-01T10:20:29Z";  // not the report pattern
    // This timestamp does fit the report pattern. It is still not used, because captureTime is
    // present as text and is the one chosen, even though it cannot be read.
    const std::string bytes = report({{"timestamp", "2024-01-01 00:00:00.0000 +0000"}}, body);
    const auto event = parseIPS(bytes, kContext);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->occurredAt, "2026-03-01T12:00:00Z");  // the first string chosen does not parse: now
    // The hash of the bytes takes the incident's place and is then hashed like any other incident,
    // so the same bytes give the same event id again.
    EXPECT_EQ(event->eventId, "macos-" + crashHash(crashHash(bytes)));  // the incident is the report's hash
    EXPECT_EQ(event->appVersion, "unknown+unknown");
    EXPECT_EQ(event->diagnostic, "Exception: EXC_CRASH\nSignal: \nCodes: \n");

}

TEST(ParseIPS, CutsLongTypesAndDiagnosticsOnCodePointBoundaries) {
    std::string hundredWide;
    for (int i = 0; i < 100; ++i) hundredWide += "异";  // three bytes each
    Json body = minimalBody();
    // 250 code points are cut to 200: the 150 letters and 50 wide characters, 300 bytes in all. A
    // cut at 200 bytes would split the seventeenth wide character.
    body["exception"]["type"] = std::string(150, 'T') + hundredWide;
    body["exception"]["signal"] = std::string(50000, 'x');
    const auto event = parseIPS(report(Json::object(), body), kContext);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->exceptionType, std::string(150, 'T') + hundredWide.substr(0, 50 * 3));
    // 45000 code points, 100 of them three bytes long.
    EXPECT_EQ(event->diagnostic.size(), 45000u + 100u * 2u);
    // The cut falls within the 50000 letters of the signal, so the codes line is never reached.
    // The size above also shows that the type stands uncut in the diagnostic, with all 100 wide
    // characters.
    EXPECT_TRUE(event->diagnostic.ends_with("xxx"));
}

TEST(ReportTime, ReadsOnlyTheFixedPattern) {
    EXPECT_EQ(parseReportTime("2024-05-01 10:20:29.4469 +0800").value(),
              base::Instant::parseIso8601("2024-05-01T02:20:29.4469Z").value());
    // A negative offset is added to reach UTC: 10:20:29 at -0130 is 11:50:29.
    EXPECT_EQ(parseReportTime("2024-05-01 10:20:29.4469 -0130").value(),
              base::Instant::parseIso8601("2024-05-01T11:50:29.4469Z").value());
    // The pattern wants four fraction digits and an offset without a colon, and the date must
    // exist. The last two fit the pattern, but their offsets move them one minute out of the years
    // 0000 to 9999.
    for (const char* bad : {"2024-05-01 10:20:29 +0800", "2024-05-01 10:20:29.446 +0800", "2024-02-30 10:20:29.4469 +0800",
                            "2024-05-01 10:20:29.4469 +08:00", "2024-05-01 10:20:29.4469 Z", "",
                            "0000-01-01 00:00:00.0000 +0001", "9999-12-31 23:59:59.9999 -0001"}) {
        EXPECT_FALSE(parseReportTime(bad)) << bad;
    }
    // The fraction is cut off and not rounded, so 29.999 seconds stay 29.
    EXPECT_EQ(internetDateTime(base::Instant::parseIso8601("2024-05-01T02:20:29.999Z").value()), "2024-05-01T02:20:29Z");
}

}  // namespace
}  // namespace orvane::crash
