// Running tools without a shell: statuses, arguments passed untouched, a tool
// that cannot start, and the recording fake.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/processes/posix_process_runner.h"
#include "platform/processes/recording_process_runner.h"
#include "tests/support/test_environment.h"

namespace orvane::processes {
namespace {

namespace fs = std::filesystem;

TEST(PosixProcessRunner, AnswersExitStatusSignalOrCannotStart) {
    PosixProcessRunner runner;
    struct Case {
        const char* name;
        fs::path executable;
        std::vector<std::string> arguments;
        TerminationStatus status;
    };
    // The signal case expects the bare signal number, not the 128 + signal a shell would report;
    // $$ is the shell's own process id, so it kills itself. The folder exists but cannot be
    // executed, and must answer like a missing tool.
    const Case cases[] = {
        {"success", "/bin/true", {}, 0},
        {"failure", "/bin/false", {}, 1},
        {"exit status", "/bin/sh", {"-c", "exit 7"}, 7},
        {"signal", "/bin/sh", {"-c", "kill -TERM $$"}, SIGTERM},
        {"missing tool", orvane::testing::testHome() / "no-such-tool", {}, kCannotStart},
        {"a folder", orvane::testing::testHome(), {}, kCannotStart},
    };
    for (const auto& c : cases) EXPECT_EQ(runner.runAndWait(c.executable, c.arguments), c.status) << c.name;
    EXPECT_TRUE(runner.fileExists("/bin/true"));
    EXPECT_FALSE(runner.fileExists(orvane::testing::testHome() / "no-such-tool"));
}

TEST(PosixProcessRunner, PassesArgumentsAsTheyAreAndInheritsTheEnvironment) {
    PosixProcessRunner runner;
    const fs::path out = orvane::testing::testHome() / "arguments.txt";
    ::setenv("ORVANE_RUNNER_PROBE", "seen", 1);
    // A shell would expand $HOME, split on blanks and run the second command.
    const std::string tricky = "$HOME a b; touch injected";
    // After -c and the script, sh takes the next argument as $0, so the "sh" is a placeholder that
    // makes `tricky` $1 and the output path $2. The script quotes $1, so this shell does not split
    // or expand it either. The probe variable was set only in this process, so it can reach the
    // file only by inheritance.
    ASSERT_EQ(runner.runAndWait("/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$ORVANE_RUNNER_PROBE\" > \"$2\"", "sh",
                                            tricky, out.string()}),
              0);
    std::ostringstream written;
    written << std::ifstream(out).rdbuf();
    EXPECT_EQ(written.str(), tricky + "|seen");
    // The path is relative because an executed "touch injected" would create its file in the
    // working directory.
    EXPECT_FALSE(fs::exists("injected"));
}

TEST(RecordingProcessRunner, RecordsRunsAndAnswersAsScripted) {
    RecordingProcessRunner runner;
    // The fake knows no tools until told, whatever the machine running the test has installed.
    EXPECT_FALSE(runner.fileExists("/usr/bin/killall"));
    runner.installTool("/usr/bin/killall");
    EXPECT_TRUE(runner.fileExists("/usr/bin/killall"));
    // A run with no scripted answer succeeds with 0.
    EXPECT_EQ(runner.runAndWait("/usr/bin/killall", {"VernioInputMethod"}), 0);
    runner.answer("/usr/bin/unzip", 9);
    EXPECT_EQ(runner.runAndWait("/usr/bin/unzip", {"-q", "a.zip"}), 9);
    // The handler takes over from the fixed answer 9 for the same tool. It computes the status
    // from the arguments, so three of them give 3.
    runner.handle("/usr/bin/unzip", [](const std::vector<std::string>& arguments) {
        return static_cast<TerminationStatus>(arguments.size());
    });
    EXPECT_EQ(runner.runAndWait("/usr/bin/unzip", {"x", "y", "z"}), 3);
    // Runs are logged in call order, one line each with executable and arguments joined by blanks,
    // whether the answer was the default, a fixed one or a handler's.
    EXPECT_EQ(runner.runLines(), (std::vector<std::string>{"/usr/bin/killall VernioInputMethod",
                                                           "/usr/bin/unzip -q a.zip", "/usr/bin/unzip x y z"}));
}

}  // namespace
}  // namespace orvane::processes
