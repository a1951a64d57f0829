// The status map in each state, and the start-up refresh of an installed,
// unchanged payload: enabling or reordering without reinstalling.
#include "tests/macos/Runner/installer/installer_fixture.h"

namespace orvane::runner::testing {
namespace {

using input_sources::InputSource;

// These tests bring the system into a known state and compare the installer's status, or what its
// refresh did, with that state. The status map is folded into one text line, so a single
// comparison covers the flags and the path together. The refresh tests install first, change the
// system through the emulator or the preferences, and then make a new installer before refreshing.
// Whether enabling was started is read from enableRetryGeneration, and whether anything was
// reinstalled from the number of recorded commands.
class InstallerStatusTest : public InstallerFixture {
protected:
    // The eight flags and the path, as one line: "installed available ... | path".
    std::string statusLine() {
        const auto map = installer->status();
        std::string line;
        // This order fixes the order of the words in the expected lines below.
        for (const char* key : {"installed", "available", "enabled", "menuEnabled", "menuPrimed", "statusItemVisible",
                                "selected"}) {
            // A flag that is missing or not a boolean reads as false and leaves no word.
            if (map.get(key).asBool().value_or(false)) line += std::string(key) + " ";
        }
        // The question mark sets a map without a text path apart from one that has it.
        return line + "| " + (map.get("path").asString() ? *map.get("path").asString() : "?");
    }
    // The parent goes first, the order in which the installer enables them too.
    void enableBoth() {
        ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kParentId)}), input_sources::kStatusOk);
        ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);
    }
};

TEST_F(InstallerStatusTest, TheStatusMapFollowsEveryStateAfresh) {
    EXPECT_EQ(statusLine(), "| ");
    // A bundle under this older name counts as installed, but nothing has registered it, so
    // "available" stays away.
    writeFixtureBundle(inputMethods() / "VernioInputMethod.app");
    EXPECT_EQ(statusLine(), "installed | " + (inputMethods() / "VernioInputMethod.app").string());
    placePayload();
    (void)installer->install();
    const std::string path = installedBundle().string();
    // Virtual time is not advanced in this test, so each flag that appears after this point comes
    // from the test's own emulator calls.
    EXPECT_EQ(statusLine(), "installed available statusItemVisible | " + path);
    ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kParentId)}), input_sources::kStatusOk);
    EXPECT_EQ(statusLine(), "installed available statusItemVisible | " + path);  // no mode entry yet
    ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);
    EXPECT_EQ(statusLine(), "installed available enabled menuEnabled statusItemVisible | " + path);
    ASSERT_EQ(emulator.select(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);
    EXPECT_EQ(statusLine(), "installed available enabled menuEnabled menuPrimed statusItemVisible selected | " + path);
    // Another layout becomes current, which takes away "selected". "menuPrimed" stays, because it
    // rests on the input method having been selected before.
    ASSERT_TRUE(emulator.setCurrent("com.apple.keylayout.ABC"));
    EXPECT_EQ(statusLine(), "installed available enabled menuEnabled menuPrimed statusItemVisible | " + path);
}

TEST_F(InstallerStatusTest, AnUnchangedEnabledPayloadIsReorderedAndEnabledAgainOnlyWhenTheMenuIsNotPrimed) {
    placePayload();
    (void)installer->install();
    enableBoth();
    const prefs::Value foreign = prefs::Dictionary{{"Bundle ID", "com.other.im"}, {"Input Mode", "com.other.im.m"}};
    auto enabled = *preferences.value("com.apple.inputsources", "AppleEnabledThirdPartyInputSources");
    // The foreign entry goes in front, giving foreign, parent, mode, so the refresh has something
    // to reorder.
    prefs::Array reordered{foreign};
    for (const auto& item : *enabled.array()) reordered.push_back(item);
    ASSERT_FALSE(preferences.setValue("com.apple.inputsources", "AppleEnabledThirdPartyInputSources", reordered)
                     .wasRefused());

    restartHost();  // not primed: no own entry in the history yet
    installer->refreshInstalledInputMethodIfNeeded();
    EXPECT_EQ(installer->sequence().enableRetryGeneration(), 1);
    const auto after = preferences.value("com.apple.inputsources", "AppleEnabledThirdPartyInputSources");
    ASSERT_TRUE(after && after->array());
    // The foreign entry has moved from first to last, so the own entries lead again.
    EXPECT_EQ(after->array()->back(), foreign);

    ASSERT_EQ(emulator.select(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);  // primed
    restartHost();
    installer->refreshInstalledInputMethodIfNeeded();
    // The new installer counts from zero, so 0 means that its refresh started no enabling, where
    // the unprimed one above reached 1.
    EXPECT_EQ(installer->sequence().enableRetryGeneration(), 0);
    // One unzip and one killall, both from the install at the top; neither refresh ran a command.
    EXPECT_EQ(runner.runLines().size(), 2u);  // the one install only
}

TEST_F(InstallerStatusTest, AnUnchangedPayloadThatIsNotEnabledStartsTheSequence) {
    placePayload();
    (void)installer->install();
    restartHost();
    installer->refreshInstalledInputMethodIfNeeded();
    // The payload is unchanged but its sources were never enabled, so enabling starts while the
    // command count below stays that of the single install.
    EXPECT_EQ(installer->sequence().enableRetryGeneration(), 1);
    EXPECT_EQ(runner.runLines().size(), 2u);
}

}  // namespace
}  // namespace orvane::runner::testing
