// The trace's two calls: lazily built messages and measured phases.
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "macos/DizadUzazar/diagnostics/silent_diagnostics.h"
#include "tests/support/input_method/recording_diagnostics.h"

namespace orvane::ime {
namespace {

using namespace std::chrono_literals;
using testing::RecordingDiagnostics;
using testing::Trace;

// Checks how work becomes trace lines, on a virtual clock that the tests advance by hand, so each
// elapsed time is exact. Fixed durations go straight to the latency formatter; the other tests
// pass lambdas to record and measure, on a recording object whose trace can be switched and on a
// silent one. A counter raised inside the message lambda shows whether the text was built at all.
TEST(InputMethodDiagnosticsTest, LatencyMessageHasTwoDecimalsAndAPoint) {
    struct Case {
        base::Microseconds elapsed;
        std::string expected;
    };
    // Two decimals of a millisecond are steps of 10 us, so 4us falls to 0.00 and 6us rises to
    // 0.01.
    const std::vector<Case> cases = {
        {0us, "latency phase=decode ms=0.00"},
        {4us, "latency phase=decode ms=0.00"},
        {6us, "latency phase=decode ms=0.01"},
        {1234us, "latency phase=decode ms=1.23"},
        {1239us, "latency phase=decode ms=1.24"},
        {12345678us, "latency phase=decode ms=12345.68"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputMethodDiagnostics::latencyMessage("decode", c.elapsed), c.expected) << c.elapsed.count();
    }
}

TEST(InputMethodDiagnosticsTest, WhileOffNoMessageIsBuiltAndAMeasuredBodyStillRuns) {
    base::VirtualClock clock;
    RecordingDiagnostics diagnostics(clock, Trace::off);
    int built = 0;
    diagnostics.record([&] {
        ++built;
        return std::string("commit begin output=3");
    });
    // With the trace off the body still has to run and its 42 come back, but the 2 ms it takes
    // must leave no line.
    const int value = diagnostics.measure("marked", [&] {
        clock.advanceBy(2ms);
        return 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(diagnostics.lines().empty());
}

TEST(InputMethodDiagnosticsTest, SwitchingTakesEffectWithTheNextLine) {
    base::VirtualClock clock;
    RecordingDiagnostics diagnostics(clock, Trace::off);
    diagnostics.record([] { return std::string("first"); });
    diagnostics.setTrace(Trace::on);
    diagnostics.record([] { return std::string("second"); });
    diagnostics.measure("anchor", [&] { clock.advanceBy(1234us); });  // a body without a value
    diagnostics.setTrace(Trace::off);
    diagnostics.record([] { return std::string("third"); });
    EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"second", "latency phase=anchor ms=1.23"}));
}

TEST(InputMethodDiagnosticsTest, MeasureTimesTheBodyAloneAndHandsBackReferences) {
    base::VirtualClock clock;
    RecordingDiagnostics diagnostics(clock);
    clock.advanceBy(5s);  // time before the call is not the phase's
    std::string held = "snapshot";
    // The written return type is needed: a deduced one would return a copy of held, which could
    // not bind to the reference.
    std::string& same = diagnostics.measure("panel", [&]() -> std::string& {
        clock.advanceBy(7ms);
        return held;
    });
    // Time after the body must stay out too: 5 s before, 7 ms inside and 5 s after give 7.00.
    clock.advanceBy(5s);
    EXPECT_EQ(&same, &held);
    EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"latency phase=panel ms=7.00"}));
}

TEST(InputMethodDiagnosticsTest, TheSilentFormBuildsNothing) {
    base::VirtualClock clock;
    SilentDiagnostics diagnostics(clock);
    int built = 0;
    diagnostics.record([&] {
        ++built;
        return std::string();
    });
    EXPECT_EQ(diagnostics.measure("decode", [] { return 7; }), 7);
    EXPECT_EQ(built, 0);
}

}  // namespace
}  // namespace orvane::ime
