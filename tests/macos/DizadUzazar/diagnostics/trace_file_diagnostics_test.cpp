// The runtime trace on files: switched by its marker, written to the trace in
// order on its own queue, and never through a file that is not our own.
#include "macos/DizadUzazar/diagnostics/trace_file_diagnostics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "macos/DizadUzazar/diagnostics/owner_only_trace_file.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "tests/support/input_method/trace_folder.h"
#include "tests/support/recording_log_sink.h"

namespace orvane::ime {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// Runs the trace on real files in a folder of the test's own. A marker file switches it on, record
// passes the message on, and the trace file is written only when the test runs the manual queue.
// The tests therefore set the marker, record, run the queue and then read the file, while built_
// counts how often a message was really built. Later tests put links, wider modes and foreign
// owners in the way.
class TraceFileDiagnosticsTest : public ::testing::Test {
protected:
    void record(const std::string& message) {
        // The lambda holds message by reference, so it has to be called before record returns.
        diagnostics_.record([&] {
            ++built_;
            return message;
        });
    }
    void switchOn() { testing::writeFile(paths_.marker, ""); }
    void switchOff() { fs::remove(paths_.marker); }

    // Members are built in the order declared: paths_ needs folder_, and diagnostics_ needs the
    // clock, the queue and the paths.
    testing::TraceFolder folder_;
    TraceFileDiagnostics::Paths paths_{folder_.path() / "enabled", folder_.path() / "runtime.log"};
    base::VirtualClock clock_{*base::Instant::parseIso8601("2025-01-31T08:15:02.123456Z")};
    engine::ManualJobQueue queue_;
    TraceFileDiagnostics diagnostics_{clock_, queue_, paths_};
    orvane::testing::LogCapture log_;
    int built_ = 0;
};

TEST_F(TraceFileDiagnosticsTest, WithoutTheMarkerNothingIsBuiltLoggedOrWritten) {
    record("commit begin output=3");
    (void)diagnostics_.measure("decode", [] { return 0; });
    // Run the queue even though nothing should be in it, so that a job queued by mistake would
    // show in the checks below.
    queue_.runAll();
    EXPECT_EQ(built_, 0);
    EXPECT_THAT(log_.lines(), IsEmpty());
    EXPECT_FALSE(fs::exists(paths_.trace));
}

TEST_F(TraceFileDiagnosticsTest, TheFirstLineCreatesTheFileOwnerOnlyAndLaterOnesAppend) {
    switchOn();
    record("first");
    queue_.runAll();
    clock_.advanceBy(1500ms);
    record("second");
    queue_.runAll();
    // The clock starts at 02.123456, and 1.5 s later stands at 03.623456; the stamps keep three
    // decimals.
    EXPECT_EQ(testing::readFile(paths_.trace),
              "2025-01-31T08:15:02.123Z first\n"
              "2025-01-31T08:15:03.623Z second\n");
    EXPECT_EQ(testing::modeOf(paths_.trace), 0600u);
    // An ASSERT, because the indexing below needs the lines to exist.
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_EQ(log_.lines()[0].category, "inputmethod.runtime");
    EXPECT_EQ(log_.lines()[0].message, "first");
}

TEST_F(TraceFileDiagnosticsTest, TheStampIsTakenWhenTheLineIsWritten) {
    switchOn();
    record("late");
    // Moving the clock between record and the run tells the two moments apart: the stamp reads 04,
    // not 02.
    clock_.advanceBy(2s);
    queue_.runAll();
    EXPECT_EQ(testing::readFile(paths_.trace), "2025-01-31T08:15:04.123Z late\n");
}

TEST_F(TraceFileDiagnosticsTest, TheMarkerIsLookedUpAtEveryMessage) {
    record("before");
    switchOn();
    record("while on");
    switchOff();
    record("after");
    // The marker is already gone when the queue runs, yet "while on" is written: the marker counts
    // when a message is recorded, not when it is written.
    queue_.runAll();
    EXPECT_EQ(built_, 1);
    EXPECT_EQ(testing::readFile(paths_.trace), "2025-01-31T08:15:02.123Z while on\n");
}

// A decimal comma for streams, whatever C locales this machine has.
class CommaDecimal final : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST_F(TraceFileDiagnosticsTest, AMeasuredDecodeGivesItsLatencyWithAPointUnderACommaLocale) {
    switchOn();
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    const std::locale previousStreams = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // pointer.
    const std::string previousC = previous != nullptr ? previous : "C";
    // Only where the machine has it; the stream locale above is always in force.
    (void)std::setlocale(LC_ALL, "de_DE.UTF-8");
    const int value = diagnostics_.measure("decode", [&] {
        clock_.advanceBy(1234us);
        return 7;
    });
    // The queue runs before the locales are put back, so formatting and writing both happen under
    // the comma. Without the restore, later tests in this process would inherit it.
    queue_.runAll();
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousStreams);
    EXPECT_EQ(value, 7);
    // The clock stands at 02.124690 here, so .124 shows that the stamp is cut to milliseconds, not
    // rounded.
    EXPECT_EQ(testing::readFile(paths_.trace), "2025-01-31T08:15:02.124Z latency phase=decode ms=1.23\n");
}

TEST_F(TraceFileDiagnosticsTest, EachThreadsLinesKeepTheirOrder) {
    switchOn();
    constexpr int kLines = 200;
    const auto writer = [this](char name) {
        for (int i = 0; i < kLines; ++i) {
            diagnostics_.record([&] { return std::string(1, name) + std::to_string(i); });
        }
    };
    std::thread other(writer, 'b');
    writer('a');
    other.join();
    // Both writers are finished by now, so this single run writes all their lines.
    queue_.runAll();
    std::ifstream file(paths_.trace);
    // The number expected next from each writer: index 0 for 'a', index 1 for 'b'. The two may
    // interleave freely; only the order within one writer is checked.
    std::vector<int> next(2, 0);
    std::string stamp;
    std::string message;
    int lines = 0;
    // Neither stamp nor message contains a space, so two extractions read exactly one line.
    while (file >> stamp >> message) {
        const int thread = message[0] - 'a';
        EXPECT_EQ(std::stoi(message.substr(1)), next[thread]) << message;
        // Continues from the number seen, so one gap gives one failure instead of one for every
        // line after it.
        next[thread] = std::stoi(message.substr(1)) + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 2 * kLines);
}

TEST_F(TraceFileDiagnosticsTest, ALinkAtTheTracePathIsNotFollowed) {
    switchOn();
    const fs::path target = folder_.path() / "victim";
    testing::writeFile(target, "precious\n");
    fs::create_symlink(target, paths_.trace);
    record("planted");
    queue_.runAll();
    // The target must keep its text, and the link itself must stay in place rather than be
    // replaced by a new file.
    EXPECT_EQ(testing::readFile(target), "precious\n");
    EXPECT_TRUE(fs::is_symlink(paths_.trace));
}

TEST_F(TraceFileDiagnosticsTest, AHardLinkedOrWiderTraceIsHandledSafely) {
    switchOn();
    testing::writeFile(paths_.trace, "");
    ::chmod(paths_.trace.c_str(), 0644);
    // A trace with mode 0644 is still used, but has to be narrowed to 0600.
    record("narrowed");
    queue_.runAll();
    EXPECT_EQ(testing::modeOf(paths_.trace), 0600u);
    const fs::path second = folder_.path() / "second-name";
    fs::create_hard_link(paths_.trace, second);
    record("refused");
    queue_.runAll();
    // Both names lead to the same file, so a line added through either would show here; only the
    // one from before the link may.
    EXPECT_EQ(testing::readFile(second), "2025-01-31T08:15:02.123Z narrowed\n");
}

TEST_F(TraceFileDiagnosticsTest, ALinkedMarkerIsIgnored) {
    const fs::path real = folder_.path() / "real-marker";
    testing::writeFile(real, "");
    fs::create_symlink(real, paths_.marker);
    record("never");
    queue_.runAll();
    EXPECT_EQ(built_, 0);
    EXPECT_FALSE(fs::exists(paths_.trace));
}

TEST_F(TraceFileDiagnosticsTest, AMarkerOwnedByAnotherUserIsIgnored) {
    const fs::path foreign = testing::foreignOwnedFile(folder_.path());
    // Shares the fixture's clock, queue and trace path, so the marker's owner is the only
    // difference.
    TraceFileDiagnostics diagnostics(clock_, queue_, {foreign, paths_.trace});
    diagnostics.record([&] {
        ++built_;
        return std::string("never");
    });
    queue_.runAll();
    EXPECT_EQ(built_, 0);
    EXPECT_FALSE(fs::exists(paths_.trace));
}

TEST(TraceFileDiagnosticsPaths, AreTheSharedTemporaryFolderOnes) {
    const auto paths = TraceFileDiagnostics::Paths::standard();
    EXPECT_EQ(paths.marker, "/tmp/orvane-ime-diagnostics-enabled");
    EXPECT_EQ(paths.trace, "/tmp/orvane-ime-runtime.log");
}

}  // namespace
}  // namespace orvane::ime
