// The host installs a payload holding the real input-method program into a
// temporary HOME with the real unzip; the program starts, takes the
// activation request, and the emulator, read from outside with the
// input-sources tool, ends with its mode current.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "base/system_clock.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/installer/macos_input_method_installer.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/processes/posix_process_runner.h"
#include "platform/workspace/linux_workspace.h"
#include "tests/macos/Runner/installer/installer_fixture.h"
#include "tests/platform/prefs/child_process.h"
#include "tests/support/test_environment.h"

namespace orvane::runner::testing {
namespace {

// The process running `program`, found by its executable; none when not running.
std::optional<pid_t> processRunning(const fs::path& program) {
    // With an error code the iterator becomes an end iterator when /proc cannot be opened, so the
    // loop is skipped and the answer is nullopt.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        // /proc also holds entries that are not processes. Letting only names made of digits
        // through keeps std::stoi below from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        // A process may end between the listing and this read, or its link may be unreadable; such
        // entries are passed over. The link holds the full path of the executable, so `program`
        // has to be that same absolute path.
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == program) return static_cast<pid_t>(std::stoi(name));
    }
    return std::nullopt;
}

// Runs as a separate process, so it sees only what has reached the disk, not what this test's
// emulator object holds in memory. The output keeps its line end, which is why the comparisons
// below append "\n".
std::string inputSourcesTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{ORVANE_INPUT_SOURCES_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return orvane::testing::runProgram(command).output;
}

TEST(InstalledInputMethodProcess, InstallsStartsTheProgramAndEndsWithItsModeSelected) {
    const fs::path home = orvane::testing::testHome();
    // The payload: the real program and its Info.plist in the bundle's shape.
    const fs::path staging = home / "staging" / "VernioInputMethod.app";
    // copy_file does not make missing folders, so these come first.
    fs::create_directories(staging / "Contents" / "MacOS");
    fs::create_directories(staging / "Contents" / "Resources");
    fs::copy_file(fs::path(ORVANE_IME_BUNDLE) / "Contents" / "Info.plist", staging / "Contents" / "Info.plist");
    fs::copy_file(fs::path(ORVANE_IME_BUNDLE) / "Contents" / "MacOS" / "VernioInputMethod",
                  staging / "Contents" / "MacOS" / "VernioInputMethod");
    const fs::path resources = home / "Orvane.app" / "Contents" / "Resources";
    zipFolder(staging.parent_path(), "VernioInputMethod.app", resources / "VernioInputMethod.zip");
    // The process stopper is a small recording program: the real killall is never run.
    const fs::path stopper = home / "stopper";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it can be run. It appends its arguments to a file named after itself, here
    // stopper.log.
    std::ofstream(stopper) << "#!/bin/sh\necho \"$@\" >> \"$0.log\"\n";
    fs::permissions(stopper, fs::perms::owner_all);

    prefs::FilePreferenceStore preferences(home / "Library" / "Preferences");
    const base::SystemClock systemClock;  // the program's emulator runs on real time too
    input_sources::FileInputSources emulator(preferences, systemClock);
    // The system has to be started before the installer is made and begins to register and enable
    // sources.
    ASSERT_TRUE(emulator.startSystem());
    // The installer's delayed steps run on this clock and move only when the loop below advances
    // it; the emulator above keeps to real time.
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    processes::PosixProcessRunner tools;
    workspace::LinuxWorkspace workspace;
    MacosInputMethodInstaller installer({.preferences = preferences,
                                         .inputSources = emulator,
                                         .processes = tools,
                                         .workspace = workspace,
                                         .scheduler = scheduler,
                                         .host = {.resources = resources, .shortVersion = "1.4", .buildVersion = "7"},
                                         .places = {.home = home, .temporaryRoot = home / "tmp", .user = currentUserName()},
                                         .tools = {.processStopper = stopper}});
    // Enters through the start-up refresh. Nothing is installed in this home yet, so the payload
    // is unpacked and its program launched.
    installer.refreshInstalledInputMethodIfNeeded();

    const fs::path program = installer.inputMethodsFolder() / "Orvane AI 输入法.app" / "Contents" / "MacOS" /
                             "VernioInputMethod";
    // Checked before the scheduler is advanced: unpacking and copying are finished when the
    // refresh returns, and only the enabling steps still wait for virtual time.
    ASSERT_TRUE(fs::is_regular_file(program));
    // The host's sequence on virtual time kept in step with the program's real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::optional<pid_t> pid;
    std::string current;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Real and virtual time move by the same 100 ms each round. Running the tool takes further
        // real time, so virtual time can only lag behind, and the 30 second limit allows at most
        // about 300 rounds.
        scheduler.advanceBy(std::chrono::milliseconds(100));
        // The first process found is kept, because the stop step below signals that same id.
        if (!pid) pid = processRunning(program);
        current = inputSourcesTool({"current"});
        // All three must hold in one round: the program is running, its mode is current and the
        // activation request reads false. A timeout only ends the loop, and the checks after it
        // show which condition was not met.
        if (pid && current == std::string(kModeId) + "\n" &&
            preferences.boolean(MacosInputMethodInstaller::kInputMethodPreferencesDomain,
                                MacosInputMethodInstaller::kInputMethodActivationRequestedKey) == false) {
            break;
        }
    }
    // Has to be fatal, since the lambda below dereferences the id.
    ASSERT_TRUE(pid.has_value()) << "the installed program did not start";
    // Asks the program to end, then looks for its executable every 20 ms for up to 5 seconds. The
    // checks from here to the call of stop are non-fatal, so a failed one does not return early
    // and leave the program running.
    const auto stop = [&] {
        ::kill(*pid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (processRunning(program) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    EXPECT_EQ(current, std::string(kModeId) + "\n");
    // Read and cleared by the program.
    EXPECT_EQ(preferences.boolean(MacosInputMethodInstaller::kInputMethodPreferencesDomain,
                                  MacosInputMethodInstaller::kInputMethodActivationRequestedKey),
              false);
    // The installer's own view must agree with what the outside tool reported.
    const auto status = installer.status();
    EXPECT_EQ(status.get("selected").asBool(), true);
    EXPECT_EQ(status.get("installed").asBool(), true);
    std::ostringstream stopped;
    stopped << std::ifstream(home / "stopper.log").rdbuf();
    // Only the first line is compared, so later stop calls may add lines without breaking the
    // test. If there is no line end, find gives npos and substr returns the whole text.
    EXPECT_EQ(stopped.str().substr(0, stopped.str().find('\n')), "-u " + currentUserName() + " VernioInputMethod");
    stop();
    // Fails if the program outlived the 5 second wait, which stop itself does not report.
    EXPECT_FALSE(processRunning(program).has_value());
}

}  // namespace
}  // namespace orvane::runner::testing
