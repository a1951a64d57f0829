// The input-method channel reaches the real installer: an install called by
// the library puts the bundled input method in place and registers it.
#include "tests/macos/Runner/host_fixture.h"
#include "tests/macos/Runner/installer/installer_fixture.h"

namespace orvane::host::testing {
namespace {

namespace fs = std::filesystem;
using runner::MacosInputMethodInstaller;

class BridgeInstallerTest : public HostFixture {
protected:
    // The bridge with the recording components, except the real installer.
    void startBridgeWithRealInstaller() {
        HostComponents parts = components.make();
        parts.inputMethodInstaller = std::make_unique<MacosInputMethodInstaller>(installerHost.collaborators());
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), std::move(parts));
    }

    static bool flag(const channels::Value& answer, std::string_view key) {
        const channels::ValueMap& map = answer.asMapOrEmpty();
        const auto* value = map.find(key);
        return value != nullptr && value->asBool().value_or(false);
    }
    static std::string text(const channels::Value& answer, std::string_view key) {
        const auto* value = answer.asMapOrEmpty().find(key);
        return value != nullptr && value->asString() != nullptr ? *value->asString() : std::string("<absent>");
    }

    runner::testing::InstallerHost installerHost;
};

TEST_F(BridgeInstallerTest, InstallThroughTheChannelPutsTheBundledInputMethodInPlace) {
    // Nothing bundled at start: the start-up refresh installs nothing.
    startBridgeWithRealInstaller();
    EXPECT_FALSE(flag(answerOf<im::IsInputMethodInstalled>(), "installed"));
    EXPECT_FALSE(fs::exists(installerHost.installedBundle()));

    const fs::path archive = installerHost.placePayload();
    const channels::Value answer = answerOf<im::InstallInputMethod>();
    EXPECT_TRUE(flag(answer, "installed"));
    EXPECT_EQ(text(answer, "path"), installerHost.installedBundle().string());
    EXPECT_EQ(text(answer, "source"), archive.string());
    EXPECT_TRUE(fs::is_regular_file(installerHost.installedBundle() / "Contents" / "MacOS" / "VernioInputMethod"));
    EXPECT_EQ(installerHost.emulatorLog().front(), "register " + installerHost.installedBundle().string() + " -> 0");
    EXPECT_TRUE(flag(answerOf<im::IsInputMethodInstalled>(), "installed"));
    // The recording installer of the other components never saw the call.
    EXPECT_EQ(std::count(components.log.begin(), components.log.end(), "installer.install"), 0);
}

TEST_F(BridgeInstallerTest, OpeningTheSettingsRegistersTheInstalledBundleFirst) {
    installerHost.placePayload();
    startBridgeWithRealInstaller();  // the start-up refresh installs the payload
    ASSERT_TRUE(fs::exists(installerHost.installedBundle()));
    const std::size_t registrationsBefore = installerHost.emulatorLog().size();

    (void)answerOf<im::OpenInputMethodSettings>();
    const std::vector<std::string> log = installerHost.emulatorLog();
    ASSERT_GT(log.size(), registrationsBefore);
    EXPECT_EQ(log[registrationsBefore], "register " + installerHost.installedBundle().string() + " -> 0");
    ASSERT_FALSE(workspace.calls().empty());
    EXPECT_NE(workspace.calls().back().find("keyboard"), std::string::npos) << workspace.calls().back();
}

}  // namespace
}  // namespace orvane::host::testing
