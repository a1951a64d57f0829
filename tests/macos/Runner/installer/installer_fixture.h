// A host with the installer on a home folder of its own: the input-source emulator,
// virtual time, a recording process runner whose unpacker is the real unzip,
// and payload zips made at test time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/installer/macos_input_method_installer.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/processes/posix_process_runner.h"
#include "platform/processes/recording_process_runner.h"
#include "platform/workspace/recording_workspace.h"

namespace orvane::runner::testing {

namespace fs = std::filesystem;

inline constexpr std::string_view kParentId = "com.plaxon.inputmethod.vernio";
inline constexpr std::string_view kModeId = "com.plaxon.inputmethod.vernio.pinyin";

// Writes a fixture input-method bundle (Info.plist declaring the parent and
// one mode, a program, a resource, a relative link) at `bundle`.
void writeFixtureBundle(const fs::path& bundle);

// Zips `folderName` inside `parent` into `archive` with the real zip.
void zipFolder(const fs::path& parent, const std::string& folderName, const fs::path& archive);

// The installer's surroundings, for suites whose fixture is another (the bridge's).
struct InstallerHost {
    InstallerHost();

    // The host's resources folder, and the archive put there (in DizadUzazar/ by default).
    fs::path resources() const { return home / "Orvane.app" / "Contents" / "Resources"; }
    fs::path placePayload(const std::string& topLevelName = "VernioInputMethod.app", bool inSubfolder = true);
    fs::path inputMethods() const { return home / "Library" / "Input Methods"; }
    fs::path installedBundle() const { return inputMethods() / "Orvane AI 输入法.app"; }
    fs::path temporaryRoot() const { return home / "tmp"; }

    // A new installer, as a new process would make (guards in memory start empty).
    void restartHost();
    MacosInputMethodInstaller::Collaborators collaborators();

    std::vector<std::string> temporaryEntries() const;
    std::vector<std::string> emulatorLog();
    // The preference value as another process reads it from disk.
    std::optional<prefs::Value> onDisk(std::string_view domain, std::string_view key) const;
    std::optional<std::string> storedFingerprint();
    void advance(base::Microseconds step) { scheduler.advanceBy(step); }

    fs::path home;
    prefs::FilePreferenceStore preferences;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    input_sources::FileInputSources emulator{preferences, clock};
    processes::PosixProcessRunner realTools;
    processes::RecordingProcessRunner runner;
    workspace::RecordingWorkspace workspace;
    std::string buildVersion = "7";
    std::string user = "tester";
    std::function<std::optional<ArchiveAttributes>(const fs::path&)> archiveAttributes = readArchiveAttributes;
    std::function<std::string()> makeUuid = MacosInputMethodInstaller::newUuid;
    std::unique_ptr<MacosInputMethodInstaller> installer;
};

class InstallerFixture : public ::testing::Test, public InstallerHost {};

}  // namespace orvane::runner::testing
