// The status map runs twice a second for minutes while the user confirms:
// measured against about 300 sources and a 50-entry enabled list. The install
// of the real payload blocks the host's main thread for its whole duration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/installer/macos_input_method_installer.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/processes/posix_process_runner.h"
#include "platform/processes/recording_process_runner.h"
#include "platform/workspace/recording_workspace.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

// A private HOME, removed at the end.
class TemporaryHome {
public:
    TemporaryHome() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // final name is only known after the call.
        std::string pattern = (fs::temp_directory_path() / "orvane-installer-bench-XXXXXX").string();
        // A throwing constructor never runs the destructor, so a failure here leaves no path to be
        // removed.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary HOME");
        path_ = pattern;
    }
    ~TemporaryHome() {
        // The overload with an error code keeps remove_all from throwing out of a destructor; a
        // folder that cannot be removed is simply left behind.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Host {
    explicit Host(const fs::path& home, std::optional<fs::path> resources)
        : preferences(home / "Library" / "Preferences"),
          emulator(preferences, clock),
          installer({.preferences = preferences,
                     .inputSources = emulator,
                     .processes = runner,
                     .workspace = workspace,
                     .scheduler = scheduler,
                     .host = {.resources = std::move(resources), .shortVersion = "1.4", .buildVersion = "7"},
                     .places = {.home = home, .temporaryRoot = home / "tmp"}}) {}

    prefs::FilePreferenceStore preferences;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    input_sources::FileInputSources emulator;
    processes::RecordingProcessRunner runner;
    workspace::RecordingWorkspace workspace;
    runner::MacosInputMethodInstaller installer;
};

void BM_StatusMapOnALargeSystem(benchmark::State& state) {
    // Declared before the host, so the folder is removed only after the host and its preference
    // store are gone.
    const TemporaryHome home;
    fs::create_directories(home.path() / "Library" / "Input Methods" / "Orvane AI 输入法.app");
    Host host(home.path(), std::nullopt);
    std::vector<input_sources::InputSource> sources;
    // 297 foreign layouts plus the three entries below make 300 sources. The last flag is set for
    // every third layout, 99 in all, and layout0, made current below, is one of them.
    for (int i = 0; i < 297; ++i) {
        sources.push_back({"com.example.layout" + std::to_string(i), std::nullopt, true, true, i % 3 == 0});
    }
    sources.push_back({"com.plaxon.inputmethod.vernio", std::nullopt, true, false, true});
    sources.push_back({"com.plaxon.inputmethod.vernio.pinyin", "com.plaxon.inputmethod.vernio.pinyin", true, true, true});
    sources.push_back({"com.plaxon.inputmethod.vernio.shuangpin", "com.plaxon.inputmethod.vernio.shuangpin", true, true,
                       false});
    // The current source is set only if the install of the list succeeded, because the condition
    // stops at the first failure.
    if (!host.emulator.install(sources) || !host.emulator.setCurrent("com.example.layout0")) {
        state.SkipWithError("cannot seed the emulator");
        return;
    }
    prefs::Array enabled;
    // These 48 foreign entries plus the two below give the list its 50. The input method's own
    // entries come last, so a search from the front has to pass all the others.
    for (int i = 0; i < 48; ++i) {
        enabled.emplace_back(prefs::Dictionary{{"Bundle ID", "com.example.im" + std::to_string(i)},
                                               {"Input Mode", "com.example.im" + std::to_string(i) + ".mode"}});
    }
    // One entry names the bundle alone and the next names the bundle with a mode, so the list
    // holds both shapes.
    enabled.emplace_back(prefs::Dictionary{{"Bundle ID", "com.plaxon.inputmethod.vernio"}});
    enabled.emplace_back(prefs::Dictionary{{"Bundle ID", "com.plaxon.inputmethod.vernio"},
                                           {"Input Mode", "com.plaxon.inputmethod.vernio.pinyin"}});
    (void)host.preferences.setValue("com.apple.inputsources", "AppleEnabledThirdPartyInputSources", enabled);
    (void)host.preferences.synchronize("com.apple.inputsources");
    // All seeding is finished by now, and nothing in the loop changes it, so every pass asks about
    // the same state.
    for (auto _ : state) benchmark::DoNotOptimize(host.installer.status());
}
BENCHMARK(BM_StatusMapOnALargeSystem)->Unit(benchmark::kMicrosecond);

void BM_InstallTheRealPayload(benchmark::State& state) {
    const fs::path payload = ORVANE_INPUT_METHOD_PAYLOAD;
    // The payload is a build product, so a tree without it skips this benchmark with a hint
    // instead of failing later in the copy.
    if (!fs::exists(payload)) {
        state.SkipWithError("no payload: build input_method_payload");
        return;
    }
    const TemporaryHome home;
    const fs::path resources = home.path() / "Orvane.app" / "Contents" / "Resources";
    fs::create_directories(resources);
    // The installer is given a copy below the temporary home, under a fixed name, so the built
    // file itself is only read.
    fs::copy_file(payload, resources / "VernioInputMethod.zip");
    Host host(home.path(), resources);
    (void)host.emulator.startSystem();
    processes::PosixProcessRunner tools;
    // The host's runner is a recording one, and this handler passes unzip on to a real process, so
    // the timing includes the actual unpacking. The lambda holds a reference, so tools must stay
    // alive for as long as install() can be called.
    host.runner.handle("/usr/bin/unzip", [&tools](const std::vector<std::string>& arguments) {
        return tools.runAndWait("/usr/bin/unzip", arguments);
    });
    // The home is not reset between passes, so from the second one on the install meets what the
    // previous pass left there.
    for (auto _ : state) {
        const auto answer = host.installer.install();
        // An answer that carries a "message" entry is treated as a failure.
        if (answer.find("message") != nullptr) state.SkipWithError("the install failed");
    }
    // Decimal megabytes: 25,000,000 bytes show as 25.
    state.counters["payload_MB"] = static_cast<double>(fs::file_size(payload)) / 1e6;
}
// The count is fixed at five because each pass is a whole install, rather than letting the library
// repeat it until the timing settles.
BENCHMARK(BM_InstallTheRealPayload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
