// Installing the payload: the steps in order, the early answers, the
// failures and what each leaves behind.
#include <sys/stat.h>

#include <fstream>

#include "tests/macos/Runner/installer/installer_fixture.h"

namespace orvane::runner::testing {
namespace {

using Installer = MacosInputMethodInstaller;

// These tests run whole installs on the fixture host and check what each leaves behind: the answer
// map, the recorded commands, the emulator's log, the folders and the stored fingerprint. A test
// places a payload, may replace the unzip handler or a host field, and then calls install or the
// start-up refresh. An answer without a message is a success, so a missing text is turned into a
// marker that cannot be mistaken for a real message. A replaced unzip handler stays until the next
// one is set, so later steps in the same test have to put the real one back.
std::string text(const channels::ValueMap& map, std::string_view key) {
    const auto* value = map.find(key);
    return value != nullptr && value->asString() != nullptr ? *value->asString() : std::string("<absent>");
}

// A missing or non-boolean value reads as false, so a false answer does not prove that the key is
// there.
bool flag(const channels::ValueMap& map, std::string_view key) {
    const auto* value = map.find(key);
    return value != nullptr && value->asBool().value_or(false);
}

class InstallerTest : public InstallerFixture {};

TEST_F(InstallerTest, FirstStartInstallsRestartsAndStartsTheEnableSequence) {
    const fs::path archive = placePayload();
    // A confirmation fingerprint of another payload is planted so that its removal, checked
    // further down, can be seen.
    ASSERT_FALSE(preferences.setValue(Installer::kHostPreferencesDomain, Installer::kEnableConfirmationFingerprintKey,
                                      "1.4:7:old").wasRefused());
    installer->refreshInstalledInputMethodIfNeeded();

    // The exact count also protects the indexing below.
    ASSERT_EQ(runner.runs().size(), 2u);
    EXPECT_EQ(runner.runs()[0].executable, "/usr/bin/unzip");
    ASSERT_EQ(runner.runs()[0].arguments.size(), 4u);
    EXPECT_EQ(runner.runs()[0].arguments[0], "-q");
    EXPECT_EQ(runner.runs()[0].arguments[1], archive.string());
    EXPECT_EQ(runner.runs()[0].arguments[2], "-d");
    // Only the start of the name is compared, since its ending is a new identifier on each
    // install.
    EXPECT_TRUE(runner.runs()[0].arguments[3].starts_with((temporaryRoot() / "orvane-input-method-").string()));
    // The running program is stopped only after the payload has been unpacked.
    EXPECT_EQ(runner.runLines()[1], "/usr/bin/killall -u tester VernioInputMethod");

    // The bundle under its Chinese name, links kept as links.
    EXPECT_TRUE(fs::is_regular_file(installedBundle() / "Contents" / "MacOS" / "VernioInputMethod"));
    EXPECT_TRUE(fs::is_symlink(installedBundle() / "Contents" / "Current"));
    EXPECT_EQ(emulatorLog().front(), "register " + installedBundle().string() + " -> 0");
    // Follows from the registration above, which names the installed bundle and not the unpacked
    // copy.
    EXPECT_TRUE(installer->state().isInputMethodAvailable());
    EXPECT_EQ(onDisk(Installer::kHostPreferencesDomain, Installer::kInstalledPayloadFingerprintKey),
              prefs::Value(installer->bundledPayloadFingerprint(archive)));
    // A new payload needs a confirmation of its own, so the planted value must be gone from the
    // disk.
    EXPECT_FALSE(onDisk(Installer::kHostPreferencesDomain, Installer::kEnableConfirmationFingerprintKey).has_value());
    EXPECT_EQ(onDisk(Installer::kInputMethodPreferencesDomain, Installer::kInputMethodActivationRequestedKey),
              prefs::Value(true));
    EXPECT_EQ(onDisk("com.apple.TextInputMenu", "visible"), prefs::Value(true));
    // The order counts too: the program is launched before the change of the folder is announced.
    EXPECT_EQ(workspace.calls(),
              (std::vector<std::string>{"openApplicationWithoutActivation " + installedBundle().string(),
                                        "noteFileSystemChanged " + inputMethods().string()}));
    EXPECT_EQ(installer->sequence().enableRetryGeneration(), 1);
    // The sequence has started but waits for virtual time, which this test never advances.
    EXPECT_TRUE(installer->sequence().hasPendingStep());
    // The unpacking folder is removed after a successful install as well.
    EXPECT_TRUE(temporaryEntries().empty());
}

TEST_F(InstallerTest, InstallAnswersTheArchivesFullPathAsSource) {
    // Puts the archive directly in the resources folder, the other place where the installer finds
    // it.
    const fs::path archive = placePayload("VernioInputMethod.app", false);
    const auto answer = installer->install();
    EXPECT_EQ(text(answer, "source"), archive.string());
    EXPECT_EQ(text(answer, "message"), "<absent>");
    EXPECT_TRUE(flag(answer, "installed"));
    EXPECT_EQ(text(answer, "path"), installedBundle().string());
    EXPECT_TRUE(temporaryEntries().empty());
}

TEST_F(InstallerTest, ASecondStartWithTheSamePayloadRegistersOnlyWhenTheSystemLacksTheInputMethod) {
    placePayload();
    installer->refreshInstalledInputMethodIfNeeded();
    // The length of the log after the first install; an equal length later means that no further
    // call reached the emulator.
    const auto installedLog = emulatorLog().size();

    restartHost();
    const auto runsBefore = runner.runs().size();
    installer->refreshInstalledInputMethodIfNeeded();
    EXPECT_EQ(runner.runs().size(), runsBefore);  // nothing unpacked, nothing stopped
    EXPECT_EQ(emulatorLog().size(), installedLog);  // listed already: no registration

    ASSERT_TRUE(emulator.startSystem());  // the system forgot the input method
    restartHost();
    installer->refreshInstalledInputMethodIfNeeded();
    // Registering again needs no unpacking: the installed copy is reused and only the log grows.
    EXPECT_EQ(runner.runs().size(), runsBefore);
    EXPECT_EQ(emulatorLog().back(), "register " + installedBundle().string() + " -> 0");
}

TEST_F(InstallerTest, ANewBuildWithTheSameArchiveReinstalls) {
    placePayload();
    installer->refreshInstalledInputMethodIfNeeded();
    const auto firstFingerprint = storedFingerprint();
    // The build number is part of the fingerprint, whose start changes from "1.4:7:" to "1.4:8:".
    // The same archive therefore counts as a new payload.
    buildVersion = "8";
    restartHost();
    installer->refreshInstalledInputMethodIfNeeded();
    EXPECT_EQ(runner.runs().size(), 4u);  // unzip and killall twice
    EXPECT_NE(storedFingerprint(), firstFingerprint);
    EXPECT_TRUE(storedFingerprint()->starts_with("1.4:8:"));
}

TEST_F(InstallerTest, ALegacyBundleCountsAsInstalledUntilTheNextInstallRemovesEveryLegacyName) {
    writeFixtureBundle(inputMethods() / "VernioInputMethod.app");
    writeFixtureBundle(inputMethods() / "OrvaneAI输入法.app");
    // With two older names present, this one is chosen.
    EXPECT_EQ(installer->currentInstalledInputMethodURL(), inputMethods() / "VernioInputMethod.app");
    EXPECT_TRUE(flag(installer->status(), "installed"));
    placePayload();
    const auto answer = installer->install();
    EXPECT_EQ(text(answer, "path"), installedBundle().string());
    // Both older bundles must go, since a remaining one would sit beside the new bundle as a
    // second copy of the same input method.
    EXPECT_FALSE(fs::exists(inputMethods() / "VernioInputMethod.app"));
    EXPECT_FALSE(fs::exists(inputMethods() / "OrvaneAI输入法.app"));
}

TEST_F(InstallerTest, WithoutAnArchiveTheInstalledCopyIsRestartedAndOnlyAMissingCopyIsReported) {
    // No payload has been placed and nothing is installed, the one combination here that ends in a
    // message. No command may run either.
    auto answer = installer->install();
    EXPECT_EQ(text(answer, "message"), "未找到随包输入法组件，请重新构建 macOS 应用");
    EXPECT_EQ(text(answer, "source"), "<absent>");
    EXPECT_FALSE(flag(answer, "installed"));
    EXPECT_EQ(text(answer, "path"), "");
    EXPECT_TRUE(runner.runs().empty());

    // The installed copy is written directly, without an install, so the commands and log lines
    // below belong to the next call alone.
    writeFixtureBundle(installedBundle());
    answer = installer->install();
    EXPECT_EQ(text(answer, "message"), "<absent>");
    EXPECT_EQ(text(answer, "source"), "<absent>");
    // Only the stop command is expected: without an archive there is nothing to unpack, and the
    // existing copy is registered and launched again.
    EXPECT_EQ(runner.runLines(), std::vector<std::string>{"/usr/bin/killall -u tester VernioInputMethod"});
    EXPECT_EQ(emulatorLog().front(), "register " + installedBundle().string() + " -> 0");
    EXPECT_EQ(workspace.calls().back(), "openApplicationWithoutActivation " + installedBundle().string());
}

TEST_F(InstallerTest, UnpackingFailuresAnswerTheirMessageAndLeaveNoTemporaryFolder) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    // The cases share one host and run in this order. The first two leave a fixed answer on unzip,
    // so the third must bring back the real unpacker before its payload can be opened.
    const Case cases[] = {
        {"unpacker fails", [&] { runner.answer("/usr/bin/unzip", 9); }, "无法解压随包输入法组件"},
        {"unpacker missing", [&] { runner.answer("/usr/bin/unzip", processes::kCannotStart); },
         "无法解压随包输入法组件"},
        {"wrong top-level name",
         [&] {
             runner.handle("/usr/bin/unzip", [this](const std::vector<std::string>& arguments) {
                 return realTools.runAndWait("/usr/bin/unzip", arguments);
             });
             // The archive unpacks without an error, but its top folder has another name, so the
             // failure comes from the check of the contents.
             placePayload("Other.app");
         },
         "随包输入法组件内容不完整"},
    };
    // An archive must exist for the first two cases; without it they would get the message about a
    // missing payload instead.
    placePayload();
    for (const auto& c : cases) {
        c.arrange();
        const auto answer = installer->install();
        EXPECT_EQ(text(answer, "message"), c.message) << c.name;
        EXPECT_EQ(text(answer, "source"), "<absent>") << c.name;
        EXPECT_TRUE(temporaryEntries().empty()) << c.name;
        EXPECT_FALSE(fs::exists(installedBundle())) << c.name;
        // A stored fingerprint would make the failed payload look installed at the next start.
        EXPECT_FALSE(storedFingerprint().has_value()) << c.name;
    }
}

TEST_F(InstallerTest, AFailingCopyLeavesNoBundleKeepsTheFingerprintAndTheNextStartInstalls) {
    placePayload();
    installer->refreshInstalledInputMethodIfNeeded();
    // Kept to show that the failed install below leaves the stored value alone.
    const auto installedFingerprint = storedFingerprint();
    ASSERT_TRUE(fs::exists(installedBundle()));
    // A special file in the payload cannot be copied; no file modes needed.
    runner.handle("/usr/bin/unzip", [](const std::vector<std::string>& arguments) {
        // The installer calls unzip with -q, the archive, -d and the folder, so the last argument
        // is where the payload belongs.
        const fs::path bundle = fs::path(arguments.back()) / "VernioInputMethod.app";
        writeFixtureBundle(bundle);
        // Returns 0 once the pipe exists, so the unpacking counts as a success and the failure
        // falls in the copy step.
        return ::mkfifo((bundle / "Contents" / "Resources" / "pipe").c_str(), 0600) == 0 ? 0 : 1;
    });
    buildVersion = "8";
    restartHost();
    const auto answer = installer->install();
    EXPECT_NE(text(answer, "message"), "<absent>");
    EXPECT_NE(text(answer, "message"), "");
    EXPECT_EQ(text(answer, "source"), "<absent>");
    // The copy installed earlier is gone as well; a failed copy leaves neither the old bundle nor
    // a partial new one.
    EXPECT_FALSE(fs::exists(installedBundle()));
    // Still the value of build 7, so it does not match the payload of build 8 and cannot pass for
    // an installed one.
    EXPECT_EQ(storedFingerprint(), installedFingerprint);
    EXPECT_TRUE(temporaryEntries().empty());

    runner.handle("/usr/bin/unzip", [this](const std::vector<std::string>& arguments) {
        return realTools.runAndWait("/usr/bin/unzip", arguments);
    });
    // The missing bundle and the old fingerprint lead to a full install, after which the value
    // starts with "1.4:8:".
    installer->refreshInstalledInputMethodIfNeeded();
    EXPECT_TRUE(fs::exists(installedBundle()));
    EXPECT_TRUE(storedFingerprint()->starts_with("1.4:8:"));
}

TEST_F(InstallerTest, UnreadableAttributesWithNothingStoredCountAsUnchanged) {
    placePayload();
    writeFixtureBundle(installedBundle());
    // Without attributes no fingerprint can be formed. The new function takes effect with the
    // installer built by restartHost.
    archiveAttributes = [](const fs::path&) { return std::nullopt; };
    restartHost();
    EXPECT_EQ(installer->bundledPayloadFingerprint(resources() / "DizadUzazar" / "VernioInputMethod.zip"), "");
    installer->refreshInstalledInputMethodIfNeeded();
    // The installed copy is kept as it is: nothing is unpacked and nothing is stopped.
    EXPECT_TRUE(runner.runs().empty());
    EXPECT_FALSE(storedFingerprint().has_value());
}

TEST_F(InstallerTest, TheTemporaryFolderIsMadeNewAndPrivateNeverReused) {
    placePayload();
    // A fixed identifier makes the folder name predictable, so the test can occupy that path in
    // advance.
    makeUuid = [] { return std::string("0A1B2C3D-0000-4000-8000-00000000ABCD"); };
    restartHost();
    const fs::path planted = temporaryRoot() / "orvane-input-method-0A1B2C3D-0000-4000-8000-00000000ABCD";
    const fs::path elsewhere = home / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "someone else's";

    fs::create_directories(temporaryRoot());
    fs::create_directory_symlink(elsewhere, planted);  // a link planted under the name
    auto answer = installer->install();
    EXPECT_NE(text(answer, "message"), "<absent>");
    // The install gives up before unpacking, so nothing is written through the link into the other
    // folder.
    EXPECT_TRUE(runner.runs().empty());
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
    // Cleaning up after the failure must not touch what the installer did not make: both the link
    // and its target stay.
    EXPECT_TRUE(fs::is_symlink(planted));

    fs::remove(planted);
    // A real folder under the name is refused in the same way as the link, and its file has to
    // survive.
    fs::create_directory(planted);  // a folder left by someone else
    std::ofstream(planted / "theirs.txt") << "x";
    answer = installer->install();
    EXPECT_NE(text(answer, "message"), "<absent>");
    EXPECT_TRUE(fs::exists(planted / "theirs.txt"));

    fs::remove_all(planted);
    // The mode is checked while unzip is being called, because the folder no longer exists once
    // install returns.
    runner.handle("/usr/bin/unzip", [&](const std::vector<std::string>& arguments) {
        struct stat status {};
        EXPECT_EQ(::stat(arguments.back().c_str(), &status), 0);
        // The mask drops the file-type bits of st_mode and leaves the permissions; 0700 gives
        // access to the owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        return realTools.runAndWait("/usr/bin/unzip", arguments);
    });
    answer = installer->install();
    EXPECT_EQ(text(answer, "message"), "<absent>");
    // This time the installer made the folder itself, so it also removes it.
    EXPECT_FALSE(fs::exists(planted));
}

}  // namespace
}  // namespace orvane::runner::testing
