// The installer fixture: payloads, a fixture bundle and a host on a temporary HOME.
#include "tests/macos/Runner/installer/installer_fixture.h"

#include <fstream>

#include "tests/support/test_environment.h"

namespace orvane::runner::testing {

// Builds what the installer suites share: a fixture bundle on disk, a zip made from it, and a host
// whose collaborators all work inside one temporary home. placePayload writes the bundle to a
// staging folder and zips it into the host's resources, where the installer looks for it. The
// installer's unzip call is recorded and then passed to the real program, while killall is only
// recorded. Changes to host fields such as buildVersion or makeUuid are followed by restartHost,
// which builds the next installer from them.
void writeFixtureBundle(const fs::path& bundle) {
    // An output stream does not create missing folders, so both are made before any file is
    // written.
    fs::create_directories(bundle / "Contents" / "MacOS");
    fs::create_directories(bundle / "Contents" / "Resources");
    // The identifiers in this text must stay equal to kParentId and kModeId, which the suites use
    // to enable and select the sources.
    std::ofstream(bundle / "Contents" / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.plaxon.inputmethod.vernio</string>
<key>CFBundleExecutable</key><string>VernioInputMethod</string>
<key>CFBundleName</key><string>Orvane AI 输入法</string>
<key>ComponentInputModeDict</key><dict>
  <key>tsInputModeListKey</key><dict>
    <key>com.plaxon.inputmethod.vernio.pinyin</key><dict>
      <key>TISInputSourceID</key><string>com.plaxon.inputmethod.vernio.pinyin</string></dict>
  </dict>
  <key>tsVisibleInputModeOrderedArrayKey</key><array><string>com.plaxon.inputmethod.vernio.pinyin</string></array>
</dict>
</dict></plist>)";
    std::ofstream(bundle / "Contents" / "MacOS" / "VernioInputMethod") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bundle / "Contents" / "MacOS" / "VernioInputMethod", fs::perms::owner_all);
    std::ofstream(bundle / "Contents" / "Resources" / "lexicon.sqlite3") << "lexicon";
    // The target is relative, so the link still resolves after the bundle is unpacked or copied
    // elsewhere. Creating it throws when the link exists already, so the bundle path must be
    // fresh.
    fs::create_directory_symlink("Resources", bundle / "Contents" / "Current");
}

void zipFolder(const fs::path& parent, const std::string& folderName, const fs::path& archive) {
    fs::create_directories(archive.parent_path());
    // The paths travel as positional arguments, so spaces and Chinese characters in them are not
    // parsed by the shell. The archive path must be absolute, because the command changes folder
    // before zip opens it.
    processes::PosixProcessRunner tools;
    // zip stores paths relative to its folder; --symlinks keeps links as links.
    ASSERT_EQ(tools.runAndWait("/bin/sh", {"-c", "cd \"$1\" && exec /usr/bin/zip -q -r --symlinks \"$2\" \"$3\"", "sh",
                                           parent.string(), archive.string(), folderName}),
              0);
}

InstallerHost::InstallerHost()
    : home(orvane::testing::newTestFolder("installer-home-")), preferences(home / "Library" / "Preferences") {
    runner.installTool("/usr/bin/killall");
    // The recorded unpacker does the real work.
    runner.handle("/usr/bin/unzip", [this](const std::vector<std::string>& arguments) {
        return realTools.runAndWait("/usr/bin/unzip", arguments);
    });
    // A constructor cannot use the fatal ASSERT form, which returns from the function. The system
    // is started before the first installer is built.
    EXPECT_TRUE(emulator.startSystem());
    restartHost();
}

MacosInputMethodInstaller::Collaborators InstallerHost::collaborators() {
    return MacosInputMethodInstaller::Collaborators{
        .preferences = preferences,
        .inputSources = emulator,
        .processes = runner,
        .workspace = workspace,
        .scheduler = scheduler,
        .host = {.resources = resources(), .shortVersion = "1.4", .buildVersion = buildVersion},
        .places = {.home = home, .temporaryRoot = temporaryRoot(), .user = user},
        .tools = {},
        .archiveAttributes = archiveAttributes,
        .makeUuid = makeUuid,
    };
}

void InstallerHost::restartHost() {
    // The old installer is destroyed first; assigning over it would build the new one while the
    // old still exists on the same scheduler.
    installer.reset();
    installer = std::make_unique<MacosInputMethodInstaller>(collaborators());
}

fs::path InstallerHost::placePayload(const std::string& topLevelName, bool inSubfolder) {
    const fs::path staging = home / "staging";
    // Leftovers of an earlier payload would make writeFixtureBundle fail at its symbolic link.
    fs::remove_all(staging);
    writeFixtureBundle(staging / topLevelName);
    const fs::path archive = inSubfolder ? resources() / "DizadUzazar" / "VernioInputMethod.zip"
                                         : resources() / "VernioInputMethod.zip";
    // zip adds to an archive that exists already. Without this removal, a payload placed as
    // Other.app would still contain the earlier VernioInputMethod.app.
    fs::remove(archive);
    zipFolder(staging, topLevelName, archive);
    return archive;
}

std::vector<std::string> InstallerHost::temporaryEntries() const {
    std::vector<std::string> names;
    // A temporary root that was never made gives an empty list instead of an exception, so an
    // empty answer covers both a missing folder and a cleaned one.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temporaryRoot(), error)) names.push_back(entry.path().filename());
    return names;
}

std::vector<std::string> InstallerHost::emulatorLog() {
    std::vector<std::string> calls;
    for (const auto& line : emulator.log()) calls.push_back(line.call);
    return calls;
}

std::optional<prefs::Value> InstallerHost::onDisk(std::string_view domain, std::string_view key) const {
    // A second store over the same folder has no share in what `preferences` keeps in memory, so
    // it shows what was really written.
    prefs::FilePreferenceStore outside(home / "Library" / "Preferences");
    return outside.value(domain, key);
}

// nullopt until an install has stored one.
std::optional<std::string> InstallerHost::storedFingerprint() {
    return preferences.text(MacosInputMethodInstaller::kHostPreferencesDomain,
                            MacosInputMethodInstaller::kInstalledPayloadFingerprintKey);
}

}  // namespace orvane::runner::testing
