// The input-method channel's methods as the bridge routes them to the installer.
#include "macos/Runner/installer/input_method_channel_methods.h"
#include "tests/macos/Runner/installer/installer_fixture.h"

namespace orvane::runner::testing {
namespace {

using input_sources::FileInputSources;
using Policy = FileInputSources::ConfirmationPolicy;
namespace m = input_method_methods;

// Sends method names straight to answerInputMethodCall with the fixture's installer and checks
// both the answer and the traces it leaves in the emulator log and the runner's command lines. The
// settings opener is replaced by a lambda that counts its calls and returns openerAnswer, so a
// test can tell a direct success from a fallback.
class ChannelMethodsTest : public InstallerFixture {
protected:
    channels::Value call(std::string_view method) {
        auto answer = answerInputMethodCall(*installer, method, [this] {
            ++openerCalls;
            return openerAnswer;
        });
        // An ASSERT cannot be used in a function that returns a value, so an unanswered method
        // records a failure and continues with an empty Value.
        EXPECT_TRUE(answer.has_value()) << method;
        return answer.value_or(channels::Value());
    }
    static bool boolean(const channels::Value& value) { return value.asBool().value_or(false); }
    // A non-map answer or a non-boolean entry also reads as false, so a false result alone does
    // not prove that the key is present.
    static bool mapFlag(const channels::Value& value, std::string_view key) {
        return value.asMap() != nullptr && value.asMap()->get(key).asBool().value_or(false);
    }

    int openerCalls = 0;
    bool openerAnswer = false;
};

TEST_F(ChannelMethodsTest, StatusMethodsAnswerMapsAndPrepareInstalls) {
    placePayload();
    const auto before = call(m::kIsInstalled);
    ASSERT_NE(before.asMap(), nullptr);
    EXPECT_FALSE(mapFlag(before, "installed"));
    EXPECT_EQ(before.asMap()->size(), 8u);
    // The first and last keys are checked by position, so reordering the map's entries can break
    // this test.
    EXPECT_EQ(before.asMap()->keyAt(0), channels::Value("installed"));
    EXPECT_EQ(before.asMap()->keyAt(7), channels::Value("path"));
    const auto prepared = call(m::kPrepare);
    EXPECT_TRUE(mapFlag(prepared, "installed"));
    EXPECT_TRUE(mapFlag(prepared, "available"));
    EXPECT_TRUE(mapFlag(prepared, "statusItemVisible"));
    EXPECT_EQ(prepared.asMap()->find("source"), nullptr);
    const auto installed = call(m::kInstall);
    EXPECT_NE(installed.asMap()->find("source"), nullptr);
    EXPECT_FALSE(boolean(call(m::kIsEnabled)));
    EXPECT_FALSE(boolean(call(m::kIsSelected)));
    // Called directly because call() would report the expected nullopt as a failure.
    EXPECT_EQ(answerInputMethodCall(*installer, "noSuchMethod", [] { return true; }), std::nullopt);
}

TEST_F(ChannelMethodsTest, SelectWithoutABundleTouchesNoInputSource) {
    EXPECT_FALSE(boolean(call(m::kSelect)));
    EXPECT_TRUE(emulatorLog().empty());
}

TEST_F(ChannelMethodsTest, SelectAsksEnablesAndSelectsWhenTheUserConfirms) {
    placePayload();
    (void)call(m::kInstall);
    EXPECT_TRUE(boolean(call(m::kSelect)));
    EXPECT_TRUE(boolean(call(m::kIsEnabled)));
    EXPECT_TRUE(boolean(call(m::kIsSelected)));
    const auto status = call(m::kIsInstalled);
    EXPECT_TRUE(mapFlag(status, "menuEnabled"));
    EXPECT_TRUE(mapFlag(status, "menuPrimed"));
    EXPECT_TRUE(mapFlag(status, "selected"));
}

TEST_F(ChannelMethodsTest, OpenSettingsRegistersTheInstalledBundleThenAnswersTheOpener) {
    // With no bundle on disk nothing is registered, yet the opener still runs, which is why
    // openerCalls ends at 2.
    EXPECT_FALSE(boolean(call(m::kOpenSettings)));
    EXPECT_TRUE(emulatorLog().empty());
    writeFixtureBundle(installedBundle());
    openerAnswer = true;
    EXPECT_TRUE(boolean(call(m::kOpenSettings)));
    EXPECT_EQ(emulatorLog(), std::vector<std::string>{"register " + installedBundle().string() + " -> 0"});
    EXPECT_EQ(openerCalls, 2);
}

TEST_F(ChannelMethodsTest, ThePickerReinstallsEveryTimeAndFallsBackToTheOpener) {
    placePayload();
    EXPECT_TRUE(boolean(call(m::kShowPicker)));
    EXPECT_EQ(openerCalls, 0);
    // One scripted failure makes this picker call fall through to the opener, whose answer becomes
    // the result.
    ASSERT_TRUE(emulator.scriptSelectFailures(1));
    openerAnswer = true;
    EXPECT_TRUE(boolean(call(m::kShowPicker)));
    EXPECT_EQ(openerCalls, 1);
    ASSERT_TRUE(emulator.scriptSelectFailures(1));
    openerAnswer = false;
    EXPECT_FALSE(boolean(call(m::kShowPicker)));
    EXPECT_EQ(runner.runLines().size(), 6u);  // three installs: unzip and killall each
}

}  // namespace
}  // namespace orvane::runner::testing
