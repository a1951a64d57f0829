// Applications as desktop entries: found by bundle identifier in the XDG
// folders and started from their Exec line without a shell.
#include "platform/workspace/linux_workspace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/workspace/recording_workspace.h"
#include "tests/platform/prefs/eventually.h"
#include "tests/support/test_environment.h"

namespace orvane::workspace {
namespace {

namespace fs = std::filesystem;

// Checks how Exec lines become a program with arguments, how applications are found and started on
// Linux, and how the recording workspace answers and logs. The first test passes entry text
// straight to desktopEntryCommand. The fixture tests write real entries and bundles under the test
// home and recognise a launch by the marker file that the started program creates. The fixture's
// XDG variables must be set before a lookup, since they decide which folders are searched.
TEST(DesktopEntryCommandTest, TheExecLineAsProgramAndArguments) {
    struct Case {
        const char* name;
        const char* entry;
        // nullopt stands for an entry that yields no command. It is compared as a whole optional,
        // so an empty list of words would not pass for it.
        std::optional<std::vector<std::string>> command;
    };
    // Field codes vanish without leaving an empty argument: "orvane %u --open %F" gives two words,
    // while "100%%" gives "100%". An Exec of "  %u" has no word left after that, so it counts as
    // no command.
    const std::vector<Case> cases = {
        {"plain", "[Desktop Entry]\nName=Orvane\nExec=/opt/orvane/Orvane --flag\n",
         std::vector<std::string>{"/opt/orvane/Orvane", "--flag"}},
        {"field codes dropped", "[Desktop Entry]\nExec=orvane %u --open %F\n",
         std::vector<std::string>{"orvane", "--open"}},
        {"percent kept", "[Desktop Entry]\nExec=orvane 100%%\n", std::vector<std::string>{"orvane", "100%"}},
        {"quoted words", "[Desktop Entry]\nExec=\"/opt/My App/run\" \"a \\\"b\\\"\"\n",
         std::vector<std::string>{"/opt/My App/run", "a \"b\""}},
        {"shell words stay words", "[Desktop Entry]\nExec=orvane ; rm -rf x\n",
         std::vector<std::string>{"orvane", ";", "rm", "-rf", "x"}},
        {"CRLF lines", "[Desktop Entry]\r\nExec=orvane\r\n", std::vector<std::string>{"orvane"}},
        {"another group's Exec", "[Desktop Action new]\nExec=other\n", std::nullopt},
        {"no Exec", "[Desktop Entry]\nName=x\n", std::nullopt},
        {"empty Exec", "[Desktop Entry]\nExec=  %u\n", std::nullopt},
        {"unbalanced quote", "[Desktop Entry]\nExec=\"orvane\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopEntryCommand(c.entry), c.command) << c.name;
}

class LinuxWorkspaceTest : public ::testing::Test {
protected:
    // XDG_DATA_DIRS names a folder the fixture does not create, which keeps entries installed on
    // the machine out of the lookups.
    void SetUp() override {
        dataHome_ = orvane::testing::testHome() / "xdg-data";
        // writeEntry opens its file with an ofstream, which does not create missing folders.
        fs::create_directories(dataHome_ / "applications");
        ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (orvane::testing::testHome() / "xdg-none").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_DATA_DIRS");
    }
    // The file name is the bundle identifier plus ".desktop", which is what applicationLocation
    // looks for. The exec text goes in as it stands, so the caller does any quoting.
    fs::path writeEntry(const std::string& bundleIdentifier, const std::string& exec) {
        const fs::path path = dataHome_ / "applications" / (bundleIdentifier + ".desktop");
        // The unnamed stream is closed at the end of this statement, so the entry is complete on
        // disk before a test reads it.
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Fixture\nExec=" << exec << "\n";
        return path;
    }

    fs::path dataHome_;
    // Constructed with the fixture, before SetUp runs, so the tests pass only if the XDG variables
    // are read at lookup time.
    LinuxWorkspace workspace_;
};

TEST_F(LinuxWorkspaceTest, AnApplicationIsItsDesktopEntryAndStartsFromItsExecLine) {
    // The space in the name tests the quoting: split at it, touch would create two other files and
    // the marker would not appear.
    const fs::path marker = orvane::testing::testHome() / "launched marker";
    // A marker left from an earlier run would satisfy the wait below without any launch.
    fs::remove(marker);
    const fs::path entry = writeEntry("com.plaxon.revazodozidir", "/usr/bin/touch \"" + marker.string() + "\" %u");
    EXPECT_EQ(workspace_.applicationLocation("com.plaxon.revazodozidir"), entry);
    workspace_.launchApplication(entry);
    // The program runs on its own after the launch, so its effect is polled for instead of checked
    // once.
    EXPECT_TRUE(orvane::testing::eventually([&] { return fs::exists(marker); }));
}

TEST_F(LinuxWorkspaceTest, OpeningABundleStartsItsNamedProgramInTheBackground) {
    // A folder of its own: a marker an earlier run left would pass the test unstarted.
    const fs::path folder = orvane::testing::newTestFolder("open-bundle-");
    const fs::path bundle = folder / "Fixture Tool.app";
    const fs::path marker = folder / "bundle started";
    fs::create_directories(bundle / "Contents" / "MacOS");
    std::ofstream(bundle / "Contents" / "Info.plist")
        << "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>starter</string></dict></plist>";
    const fs::path program = bundle / "Contents" / "MacOS" / "starter";
    // The script has to be closed before it is started: Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream(program) << "#!/bin/sh\ntouch \"" << marker.string() << "\"\n";
    // A file made by an ofstream has no execute permission, so the script could not be started as
    // a program without this.
    fs::permissions(program, fs::perms::owner_all);
    workspace_.openApplicationWithoutActivation(bundle);
    EXPECT_TRUE(orvane::testing::eventually([&] { return fs::exists(marker); }));
    workspace_.noteFileSystemChanged(bundle.parent_path());  // nothing to tell here; must not fail
}

TEST_F(LinuxWorkspaceTest, UnknownOrUnsafeIdentifiersFindNothing) {
    // This entry gives the last identifier below something to hit: joined to the applications
    // folder, "../applications/com.example.present" would lead to this very file.
    writeEntry("com.example.present", "/bin/true");
    for (const char* identifier : {"com.example.absent", "", ".", "..", "../applications/com.example.present"}) {
        EXPECT_EQ(workspace_.applicationLocation(identifier), std::nullopt) << identifier;
    }
    EXPECT_EQ(workspace_.frontmostApplicationBundleIdentifier(), std::nullopt);
}

TEST(RecordingWorkspaceTest, AnswersAsScriptedAndLogs) {
    RecordingWorkspace workspace;
    EXPECT_FALSE(workspace.openUrl("orvane://settings"));
    workspace.setDefaultAnswer(true);
    // The answer scripted for one URL wins over the default, which still holds for the other URL
    // below.
    workspace.script("orvane://settings", false);
    EXPECT_FALSE(workspace.openUrl("orvane://settings"));
    EXPECT_TRUE(workspace.openUrl("https://example.com"));
    EXPECT_EQ(workspace.applicationLocation("com.x"), std::nullopt);
    workspace.addApplication("com.x", "/apps/com.x.desktop");
    EXPECT_EQ(workspace.applicationLocation("com.x"), fs::path("/apps/com.x.desktop"));
    workspace.setFrontmost("com.y");
    EXPECT_EQ(workspace.frontmostApplicationBundleIdentifier(), "com.y");
    // Three openUrl and two applicationLocation calls make five; asking for the frontmost
    // application adds nothing.
    EXPECT_EQ(workspace.calls().size(), 5u);
    // Openings answered with false are listed too, in call order and with repeats.
    EXPECT_EQ(workspace.openedUrls(), (std::vector<std::string>{"orvane://settings", "orvane://settings", "https://example.com"}));
}

TEST(SystemSettingsUrlTest, PagesOfTheOtherPlatformDoNotOpen) {
    int activations = 0;
    // The callback stands for bringing the application forward. The count of 1 at the end shows
    // that the openUrl calls did not run it.
    LinuxWorkspace workspace([&activations] { ++activations; });
    for (const std::string url : {"x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone",
                                  "X-Apple.SystemPreferences:com.apple.preference.keyboard"}) {
        EXPECT_TRUE(isSystemSettingsUrl(url)) << url;
        EXPECT_FALSE(workspace.openUrl(url)) << url;
    }
    // The scheme's name at the start of a host does not count, nor, in the next check, does the
    // name without its colon.
    EXPECT_FALSE(isSystemSettingsUrl("https://x-apple.systempreferences.example"));
    EXPECT_FALSE(isSystemSettingsUrl("x-apple"));
    workspace.activateIgnoringOtherApps();
    EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace orvane::workspace
