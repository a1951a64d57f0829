// The input-sources command: what it prints and what it changes.
#include <gtest/gtest.h>

#include <sstream>

#include "base/virtual_clock.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/support/test_environment.h"
#include "tools/input_sources/input_sources_command.h"

namespace orvane::tools {
namespace {

using input_sources::FileInputSources;

// Each case's domains live in a folder of its own, so cases run in one process
// never find the sources another reset.
class InputSourcesCommandTest : public ::testing::Test {
protected:
    // Both streams are emptied first, so a check on out or err after a call sees only what that
    // command wrote.
    InputSourcesExit run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return runInputSourcesCommand(arguments, sources, out, err);
    }
    // Members are built in the order they are declared, so store and clock must stay above
    // sources, which is constructed from them. The fresh folder is what lets a case start with no
    // source list.
    prefs::FilePreferenceStore store{orvane::testing::newTestFolder("input-sources-command-") / "Library" / "Preferences"};
    base::VirtualClock clock;
    FileInputSources sources{store, clock};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(InputSourcesCommandTest, ListsAndShowsTheCurrentSourceAfterAReset) {
    // Before a reset, both list and current must fail instead of printing an empty answer.
    EXPECT_EQ(run({"list"}), InputSourcesExit::Failure);  // no list yet
    EXPECT_EQ(run({"current"}), InputSourcesExit::Failure);
    EXPECT_EQ(run({"reset"}), InputSourcesExit::Success);
    EXPECT_EQ(run({"current"}), InputSourcesExit::Success);
    EXPECT_EQ(out.str(), "com.apple.keylayout.ABC\n");
    EXPECT_EQ(run({"list"}), InputSourcesExit::Success);
    // Only the first line is compared, so the sources after it may change freely. The two tabs in
    // a row mean the second field is empty for this layout.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "com.apple.keylayout.ABC\t\tenabled\tenable-capable\tselect-capable");
}

TEST_F(InputSourcesCommandTest, SetsThePolicyAndSelectFailures) {
    using Kind = FileInputSources::ConfirmationPolicy::Kind;
    EXPECT_EQ(run({"policy", "delay", "2.5"}), InputSourcesExit::Success);
    // The delay is given in seconds and may have a fraction: 2.5 is stored as 2500 ms.
    EXPECT_EQ(sources.confirmationPolicy(),
              (FileInputSources::ConfirmationPolicy{Kind::confirmAfterDelay, std::chrono::milliseconds(2500)}));
    EXPECT_EQ(run({"policy", "refuse"}), InputSourcesExit::Success);
    EXPECT_EQ(sources.confirmationPolicy().kind, Kind::refuse);
    EXPECT_EQ(run({"policy", "never"}), InputSourcesExit::Success);
    EXPECT_EQ(sources.confirmationPolicy().kind, Kind::neverAnswer);
    EXPECT_EQ(run({"policy", "confirm"}), InputSourcesExit::Success);
    EXPECT_EQ(sources.confirmationPolicy().kind, Kind::confirmAtOnce);
    EXPECT_EQ(run({"select-failures", "2"}), InputSourcesExit::Success);
    // In order: no command at all, a negative delay, a delay that is not a number, an unknown
    // policy, a count that is not a number, and an unknown command. Each must give the usage exit
    // and print the usage text.
    for (const auto& bad : std::vector<std::vector<std::string>>{std::vector<std::string>{}, {"policy", "delay", "-1"},
                                               {"policy", "delay", "soon"}, {"policy", "maybe"},
                                               {"select-failures", "x"}, {"frobnicate"}}) {
        EXPECT_EQ(run(bad), InputSourcesExit::Usage);
        EXPECT_NE(err.str().find("usage: input-sources"), std::string::npos);
    }
}

TEST_F(InputSourcesCommandTest, ShowsTheLogWithItsTimes) {
    ASSERT_TRUE(sources.startSystem());
    // Moving the clock before the select gives its log entry a time with a fraction, 1.25 s after
    // the starting time.
    clock.advanceBy(std::chrono::milliseconds(1250));
    (void)sources.select(input_sources::InputSource{.sourceId = "com.apple.keylayout.US"});  // not enabled
    // Registering a bundle that does not exist fails. Only the first log line is read below, so
    // this call does not affect the comparison.
    EXPECT_EQ(run({"register", (orvane::testing::testHome() / "Missing.app").string()}), InputSourcesExit::Failure);
    EXPECT_EQ(run({"log"}), InputSourcesExit::Success);
    // The log prints seconds, so the clock's microseconds are divided by a million. The 0.001
    // tolerance leaves room for rounding in the printed stamp.
    const double start = static_cast<double>(clock.now().microsecondsSinceEpoch()) / 1e6;
    std::istringstream lines(out.str());
    double stamp = 0;
    std::string call;
    // Reading the number stops at the space after it, so the rest of the line keeps that space and
    // the expected call begins with one.
    ASSERT_TRUE(lines >> stamp && std::getline(lines, call));
    EXPECT_NEAR(stamp, start, 0.001);
    EXPECT_EQ(call, " select com.apple.keylayout.US -> -50");
}

}  // namespace
}  // namespace orvane::tools
