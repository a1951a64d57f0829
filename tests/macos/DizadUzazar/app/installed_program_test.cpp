// The built program, started from its bundle as a real process: it takes the
// installer's request from the preference domain and leaves its mode
// selected in the shared input sources, both read from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "base/system_clock.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/platform/prefs/child_process.h"

namespace orvane::ime {
namespace {

using input_sources::FileInputSources;

const std::string kDomain = "com.plaxon.inputmethod.vernio";
const std::string kFlag = "activate_after_install_requested_v1";
const std::string kInstalledModeId = "com.plaxon.inputmethod.vernio.pinyin";

void prefsTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{ORVANE_PREFS_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto finished = orvane::testing::runProgram(command);
    ASSERT_EQ(finished.exitCode, 0) << command.back();
}

// Kills the program at the end of the test, whatever happened.
class RunningProgram {
public:
    explicit RunningProgram(pid_t pid) : pid_(pid) {}
    ~RunningProgram() {
        ::kill(pid_, SIGKILL);
        (void)orvane::testing::waitForProgram(pid_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

private:
    pid_t pid_;
};

TEST(InstalledProgram, ActivatesItsModeAfterInstallAndClearsTheRequest) {
    prefsTool({"set", kDomain, kFlag, "bool", "true"});
    prefsTool({"set", std::string(FileInputSources::kDomain), std::string(FileInputSources::kSourcesKey), "json",
               R"([{"id":"com.apple.keylayout.ABC","enable_capable":true,"select_capable":true,"enabled":true},)"
               R"({"id":"com.plaxon.inputmethod.vernio","enable_capable":true,"select_capable":false,"enabled":true},)"
               R"({"id":"com.plaxon.inputmethod.vernio.pinyin","mode":"com.plaxon.inputmethod.vernio.pinyin",)"
               R"("enable_capable":true,"select_capable":true,"enabled":false}])"});
    prefsTool({"set", std::string(FileInputSources::kDomain), std::string(FileInputSources::kCurrentKey), "string",
               "com.apple.keylayout.ABC"});

    const RunningProgram program(
        orvane::testing::startProgram({std::string(ORVANE_IME_BUNDLE) + "/Contents/MacOS/VernioInputMethod"}));

    // Read from outside, as another program would: a store of our own, fresh
    // views of the files. The program needs 0.5 s, 1 s, then a selection.
    prefs::FilePreferenceStore outside(*prefs::preferencesRootOfThisProcess());
    const base::SystemClock clock;
    FileInputSources sources(outside, clock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::optional<bool> flag;
    std::optional<std::string> current;
    while (std::chrono::steady_clock::now() < deadline) {
        flag = outside.boolean(kDomain, kFlag);
        const auto source = sources.currentKeyboardSource();
        current = source ? std::optional(source->id()) : std::nullopt;
        if (flag == false && current == kInstalledModeId) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(flag, false);
    EXPECT_EQ(current, kInstalledModeId);
    const auto listed = sources.list();
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_TRUE(listed->at(2).enabled());
}

}  // namespace
}  // namespace orvane::ime
