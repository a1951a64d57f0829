// The smart-editing probe: its switch and window, its one client, its lines
// byte for byte, and the files it refuses to touch.
#include "macos/DizadUzazar/controller/smart_editing_probe.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "tests/support/input_method/trace_folder.h"
#include "tests/support/typing/fake_text_document.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// 2026-03-01T00:00:00Z, the virtual clock's start.
constexpr std::int64_t kNow = 1772323200;

// Checks a probe that writes one JSON line per event while a switch file holds an expiry time in
// the near future. Recording has two steps: record checks the switch and the client and queues a
// job, and the write happens when the queue runs. Tests step the queue by hand, so they can change
// the switch or the clock in between. Later tests call the line and expiry functions directly,
// then drive a real controller and read the trace it leaves.
class SmartEditingProbeTest : public ::testing::Test {
protected:
    void openUntil(const std::string& text) { writeFile(paths_.until, text); }
    void openFor(std::int64_t seconds) { openUntil(std::to_string(kNow + seconds)); }
    // Records one "key" event and writes what was queued.
    void recordKey(imk::TextInputClient* client) {
        // The fields come from a callback, and its counter shows whether the probe bothered to
        // collect them.
        probe_.record("key", client, [this] {
            ++fieldRuns_;
            return SmartEditingProbe::Fields{{"keyCode", 47}, {"english", 0}};
        });
        queue_.runAll();
    }
    // A missing file reads as a marker of its own, so it cannot be confused with a file that
    // exists but is empty.
    std::string trace() const { return fs::exists(paths_.trace) ? readFile(paths_.trace) : std::string("<none>"); }

    TraceFolder folder_;
    // Members are built in the order they are declared: the paths need the folder, and the probe
    // needs the clock, the queue and the paths. Moving one past its user would hand over an object
    // not yet constructed.
    SmartEditingProbe::Paths paths_{folder_.path() / "until", folder_.path() / "probe.jsonl"};
    base::VirtualClock clock_;
    engine::ManualJobQueue queue_;
    SmartEditingProbe probe_{clock_, queue_, paths_};
    std::shared_ptr<typing::FakeTextDocument> codex_ =
        typing::FakeTextDocument::create({.bundleIdentifier = std::string("com.openai.codex")});
    int fieldRuns_ = 0;
};

// Stage and time are sorted in among the fields by name, and the record ends with a line break.
constexpr const char* kKeyLine = "{\"english\":0,\"keyCode\":47,\"stage\":\"key\",\"time\":\"2026-03-01T00:00:00Z\"}\n";

TEST_F(SmartEditingProbeTest, WithoutASwitchNothingIsRecordedAndNoFileMade) {
    recordKey(codex_.get());
    EXPECT_EQ(fieldRuns_, 0);
    EXPECT_FALSE(fs::exists(paths_.trace));
}

// The window is open for an expiry more than 0 and at most 900 seconds ahead: 1 and 900 record,
// while 0 and 901 do not.
TEST_F(SmartEditingProbeTest, TheSwitchOpensTheWindowFromNowToNineHundredSecondsAhead) {
    struct Case {
        const char* name;
        std::int64_t ahead;
        bool records;
    };
    for (const Case& c : {Case{"900 ahead", 900, true}, Case{"901 ahead", 901, false}, Case{"1 ahead", 1, true},
                          Case{"now", 0, false}, Case{"past", -5, false}}) {
        // Clears the trace of the case before, so that each comparison sees only its own record.
        fs::remove(paths_.trace);
        openFor(c.ahead);
        recordKey(codex_.get());
        EXPECT_EQ(trace(), c.records ? kKeyLine : "<none>") << c.name;
    }
}

// White space is dropped at both ends only. Anything left over after the number rejects the text,
// so "12 34" and "12abc" give nothing, while "1e3" gives 1000.
TEST(SmartEditingProbeExpiry, ReadsOnlyAFiniteNumberBetweenWhiteSpace) {
    struct Case {
        const char* text;
        std::optional<double> expiry;
    };
    const std::vector<Case> cases = {
        {" 1234.5\n", 1234.5}, {"1772323300", 1772323300.0}, {"\t1e3\r\n", 1000.0},
        {"abc", std::nullopt}, {"nan", std::nullopt},       {"inf", std::nullopt},
        {"", std::nullopt},    {"12 34", std::nullopt},     {"12abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SmartEditingProbe::parseExpiry(c.text), c.expiry) << c.text;
}

TEST_F(SmartEditingProbeTest, ANotANumberSwitchRecordsNothing) {
    for (const char* text : {"nan", "abc", "-nan\n"}) {
        openUntil(text);
        recordKey(codex_.get());
        EXPECT_EQ(trace(), "<none>") << text;
    }
    // A valid switch after the bad ones shows that the probe reads the file afresh and accepts a
    // fraction, here 60.5 seconds ahead.
    openUntil(" " + std::to_string(kNow + 60) + ".5\n");
    recordKey(codex_.get());
    EXPECT_EQ(trace(), kKeyLine);
}

TEST_F(SmartEditingProbeTest, OnlyTheTracedApplicationsClientIsRecordedAndFieldsRunOnlyThen) {
    openFor(60);
    auto other = typing::FakeTextDocument::create({.bundleIdentifier = std::string("com.example.editor")});
    auto anonymous = typing::FakeTextDocument::create({.bundleIdentifier = std::nullopt});
    recordKey(other.get());
    recordKey(anonymous.get());
    // A null client is a permitted argument and counts as not being the traced application.
    recordKey(nullptr);
    EXPECT_EQ(fieldRuns_, 0);
    EXPECT_EQ(trace(), "<none>");
    recordKey(codex_.get());
    EXPECT_EQ(fieldRuns_, 1);
}

TEST_F(SmartEditingProbeTest, ASwitchRemovedOrExpiredBeforeTheWriteDropsTheRecord) {
    openFor(60);
    probe_.record("key", codex_.get());
    // The job is already queued at this point, so an empty trace shows that the switch is checked
    // again at the write.
    fs::remove(paths_.until);
    queue_.runAll();
    EXPECT_EQ(trace(), "<none>");
    openFor(1);
    probe_.record("key", codex_.get());
    // Moves the clock exactly onto the expiry, which already counts as closed.
    clock_.advanceBy(1s);
    queue_.runAll();
    EXPECT_EQ(trace(), "<none>");
}

TEST_F(SmartEditingProbeTest, ALinkedOrForeignSwitchIsIgnored) {
    const fs::path real = folder_.path() / "real-until";
    writeFile(real, std::to_string(kNow + 60));
    // The link leads to a switch that would be valid on its own, so it is the link itself that
    // gets it ignored.
    fs::create_symlink(real, paths_.until);
    recordKey(codex_.get());
    EXPECT_EQ(fieldRuns_, 0);
    const fs::path foreign = foreignOwnedFile(folder_.path());
    SmartEditingProbe foreignSwitch(clock_, queue_, {foreign, paths_.trace});
    if (::geteuid() == 0) writeFile(foreign, std::to_string(kNow + 60));  // a number, so only the owner refuses
    foreignSwitch.record("key", codex_.get(), [this] {
        ++fieldRuns_;
        return SmartEditingProbe::Fields{};
    });
    queue_.runAll();
    EXPECT_EQ(fieldRuns_, 0);
    EXPECT_EQ(trace(), "<none>");
}

TEST_F(SmartEditingProbeTest, TheTraceIsNeverWrittenThroughALinkAndIsKeptOwnerOnly) {
    openFor(60);
    const fs::path victim = folder_.path() / "victim";
    writeFile(victim, "keep\n");
    fs::create_symlink(victim, paths_.trace);
    recordKey(codex_.get());
    // The record is dropped rather than written through the link, and the file behind it keeps its
    // contents.
    EXPECT_EQ(readFile(victim), "keep\n");
    fs::remove(paths_.trace);
    writeFile(paths_.trace, "");
    ::chmod(paths_.trace.c_str(), 0666);
    recordKey(codex_.get());
    // The file existed with mode 0666, so the probe must narrow the mode of an existing file too,
    // not just set it on creation.
    EXPECT_EQ(modeOf(paths_.trace), 0600u);
    EXPECT_EQ(trace(), kKeyLine);
}

// Only the not-found value is turned into -1; other negative numbers such as -3 pass unchanged.
// The time is cut to whole seconds, so 02.987 becomes 02 and is not rounded up.
TEST(SmartEditingProbeLine, SortsKeysAndWritesNotFoundAsMinusOne) {
    const auto when = *base::Instant::parseIso8601("2025-01-31T08:15:02.987Z");
    EXPECT_EQ(SmartEditingProbe::recordLine("context", when,
                                            {{"selectionStart", 4},
                                             {"markedStart", imk::kNotFound},
                                             {"markedUnits", 0},
                                             {"documentUnits", -3}}),
              "{\"documentUnits\":-3,\"markedStart\":-1,\"markedUnits\":0,\"selectionStart\":4,"
              "\"stage\":\"context\",\"time\":\"2025-01-31T08:15:02Z\"}");
    EXPECT_EQ(SmartEditingProbe::recordLine("read-plain", when,
                                            {{"returnedUnits", -1}, {"actualStart", imk::kNotFound}, {"actualUnits", 0}}),
              "{\"actualStart\":-1,\"actualUnits\":0,\"returnedUnits\":-1,\"stage\":\"read-plain\","
              "\"time\":\"2025-01-31T08:15:02Z\"}");
}

TEST(SmartEditingProbePaths, AreTheSharedTemporaryFolderOnes) {
    const auto paths = SmartEditingProbe::Paths::standard();
    EXPECT_EQ(paths.until, "/tmp/orvane-smart-editing-probe-until");
    EXPECT_EQ(paths.trace, "/tmp/orvane-smart-editing-probe.jsonl");
}

// The key handler's record, through the real controller.
class ProbedKeys : public ControllerTest {
protected:
    ProbedKeys() {
        document().setBundleIdentifier("com.openai.codex");
        // The switch must exist before the first key, and its expiry of 60 seconds ahead lies well
        // inside the window.
        writeFile(rig_.surfaces().probePaths().until, std::to_string(kNow + 60));
    }
    // The base class is destroyed after this body, so the rig can still be asked for its paths.
    ~ProbedKeys() override { fs::remove(rig_.surfaces().probePaths().until); }
    std::string probeTrace() {
        rig_.surfaces().probeQueue().runAll();
        const fs::path& trace = rig_.surfaces().probePaths().trace;
        const std::string contents = fs::exists(trace) ? readFile(trace) : std::string();
        // Removing the trace after reading makes each call return only the records written since
        // the last one.
        fs::remove(trace);
        return contents;
    }
};

TEST_F(ProbedKeys, PeriodDeleteAndReturnAreRecordedWithTheComposition) {
    typeSettled("ni");
    EXPECT_EQ(probeTrace(), "");  // letters are not traced
    // The record is taken before the key acts: Delete still reports 2 units, and the Return after
    // it reports the 1 that is left.
    press(Key::deleteKey);
    EXPECT_EQ(probeTrace(),
              "{\"chinesePunctuation\":1,\"compositionUnits\":2,\"english\":0,\"hasSelectedBlocks\":0,"
              "\"keyCode\":51,\"modifiers\":0,\"stage\":\"key\",\"time\":\"2026-03-01T00:00:00Z\"}\n");
    press(Key::returnKey);
    EXPECT_THAT(probeTrace(), ::testing::HasSubstr("\"compositionUnits\":1,"));
}

// A numbered Return traced from its key to the applied prefix: what the
// reader asked the client and what the numbering judged.
TEST_F(ProbedKeys, ANumberedReturnRecordsTheReadsAndTheNumbering) {
    // The bundle identifier set in the constructor belongs to the first document, so this new one
    // needs its own to be traced.
    input().open({.text = u"1. a", .bundleIdentifier = std::string("com.openai.codex")});
    input().activate();
    settle();
    (void)probeTrace();
    press(Key::returnKey);
    settle();
    const std::string trace = probeTrace();
    // Stage sorts just before time, so a record given up to its stage can be completed with the
    // fixed time. The match ignores position, so the order of the records is not checked.
    const auto has = [&trace](const std::string& record) {
        EXPECT_THAT(trace, ::testing::HasSubstr(record + ",\"time\":\"2026-03-01T00:00:00Z\"}\n"));
    };
    // Observed before the application types its line break: the caret at 4 of 4
    // (the fake client answers yes for document access).
    has("{\"afterLimit\":64,\"beforeLimit\":2048,\"documentAccess\":1,\"documentUnits\":4,\"markedStart\":-1,"
        "\"markedUnits\":0,\"selectionStart\":4,\"selectionUnits\":0,\"stage\":\"context\"");
    // The read covers the whole document, and the 4 units returned match the 4 requested.
    has("{\"actualStart\":0,\"actualUnits\":4,\"requestedStart\":0,\"requestedUnits\":4,\"returnedUnits\":4,"
        "\"stage\":\"read-plain\"");
    // All 4 units lie before the caret and none after it, hence the end of a line.
    has("{\"afterUnits\":0,\"atLineEnd\":1,\"beforeUnits\":4,\"contextStart\":0,\"nativeList\":0,"
        "\"stage\":\"numbering-boundary\"");
    // Confirmed once it has: the caret at 5 of 5.
    has("{\"afterLimit\":64,\"beforeLimit\":2048,\"documentAccess\":1,\"documentUnits\":5,\"markedStart\":-1,"
        "\"markedUnits\":0,\"selectionStart\":5,\"selectionUnits\":0,\"stage\":\"context\"");
    has("{\"emptyItem\":0,\"stage\":\"numbering-pending\"");
    has("{\"emptyItem\":0,\"stage\":\"numbering-applied\"");
    // The line break comes from the application and the "2. " from the numbering, one more than
    // the item above.
    EXPECT_EQ(document().textUtf8(), "1. a\n2. ");
}

}  // namespace
}  // namespace orvane::ime::testing
