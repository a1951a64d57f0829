// The enable and select sequence on virtual time, against the emulator and
// its confirmation policies.
#include <algorithm>

#include "tests/macos/Runner/installer/installer_fixture.h"

namespace orvane::runner::testing {
namespace {

using input_sources::FileInputSources;
using input_sources::InputSource;
using Policy = FileInputSources::ConfirmationPolicy;
using namespace std::chrono_literals;

class EnableSequenceTest : public InstallerFixture {
protected:
    // Installs with the given policy; the install's sequence is pending from t0.
    void installWith(Policy policy) {
        ASSERT_TRUE(emulator.setConfirmationPolicy(policy));
        placePayload();
        t0 = clock.steadyNow();
        const auto answer = installer->install();
        ASSERT_EQ(answer.find("message"), nullptr);
    }
    // Installed, enabled and in the menu, but a layout is current.
    void installEnabled() {
        installWith({});
        ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kParentId)}), input_sources::kStatusOk);
        ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);
        ASSERT_TRUE(installer->isInputMethodEnabled());
    }
    void advanceTo(base::Microseconds sinceStart) { scheduler.advanceTo(t0 + sinceStart); }
    std::size_t logCount(const std::string& call) {
        const auto log = emulatorLog();
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), call));
    }
    std::size_t runCount(const std::string& line) {
        const auto lines = runner.runLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    const std::string selectMode = "select " + std::string(kModeId) + " -> 0";
    const std::string askParent = "enable " + std::string(kParentId) + " -> 0";
    base::SteadyTime t0;
};

TEST_F(EnableSequenceTest, AlreadyEnabledSelectsAtTheFirstCheck) {
    installEnabled();
    advanceTo(999ms);
    EXPECT_FALSE(installer->isInputMethodSelected());
    advanceTo(1000ms);
    EXPECT_TRUE(installer->isInputMethodSelected());
    EXPECT_EQ(logCount(selectMode), 1u);
}

TEST_F(EnableSequenceTest, AConfirmationThreeSecondsLaterLeadsToSelectionAndOneMenuRefresh) {
    installWith({Policy::Kind::confirmAfterDelay, 3s});
    advanceTo(1000ms);  // the first check asks the user
    EXPECT_EQ(logCount(askParent), 1u);
    EXPECT_FALSE(installer->isInputMethodEnabled());
    advanceTo(4000ms);  // confirmed; this attempt enables the mode
    advanceTo(4500ms);  // enabled: the first select attempt selects
    EXPECT_TRUE(installer->isInputMethodEnabled());
    EXPECT_TRUE(installer->isInputMethodSelected());
    EXPECT_EQ(runCount("/usr/bin/killall -u tester TextInputMenuAgent"), 0u);
    advanceTo(5000ms);  // the selection holds: the menu refresh starts
    EXPECT_EQ(runCount("/usr/bin/killall -u tester TextInputMenuAgent"), 1u);
    EXPECT_EQ(runCount("/usr/bin/killall -u tester ControlCenter"), 0u);
    advanceTo(5750ms);
    EXPECT_EQ(runCount("/usr/bin/killall -u tester ControlCenter"), 1u);
    ASSERT_TRUE(emulator.setCurrent("com.apple.keylayout.ABC"));  // the system switches back
    advanceTo(6499ms);
    EXPECT_EQ(logCount(selectMode), 1u);
    advanceTo(6500ms);  // the refresh's own selection, 1.5 s after the refresh began
    EXPECT_EQ(logCount(selectMode), 2u);
    ASSERT_TRUE(emulator.setCurrent("com.apple.keylayout.ABC"));  // and the selection does not hold
    advanceTo(7000ms);  // the second phase selects again
    EXPECT_EQ(logCount(selectMode), 3u);
    advanceTo(60s);
    EXPECT_TRUE(installer->isInputMethodSelected());
    EXPECT_EQ(runCount("/usr/bin/killall -u tester TextInputMenuAgent"), 1u);
    EXPECT_EQ(runCount("/usr/bin/killall -u tester ControlCenter"), 1u);
    EXPECT_FALSE(installer->sequence().hasPendingStep());
    EXPECT_EQ(onDisk("com.apple.inputsources", "AppleEnabledThirdPartyInputSources"),
              prefs::Value(prefs::Array{prefs::Dictionary{{"Bundle ID", std::string(kParentId)}},
                                        prefs::Dictionary{{"Bundle ID", std::string(kParentId)},
                                                          {"Input Mode", std::string(kModeId)}}}));
}

TEST_F(EnableSequenceTest, ARefusedConfirmationIsAskedOncePerProcessAndPayloadUntilTheNextInstall) {
    installWith({Policy::Kind::refuse, {}});
    advanceTo(120900ms);
    EXPECT_TRUE(installer->sequence().hasPendingStep());  // the 240th attempt is due at 121 s
    advanceTo(121000ms);
    EXPECT_FALSE(installer->sequence().hasPendingStep());
    EXPECT_EQ(logCount(askParent), 1u);
    EXPECT_EQ(logCount("refused " + std::string(kParentId)), 1u);

    installer->ensureInstalledInputMethodEnabled();  // the same process
    advanceTo(200s);
    EXPECT_EQ(logCount(askParent), 1u);

    restartHost();  // a new process with the same payload
    installer->refreshInstalledInputMethodIfNeeded();
    advanceTo(400s);
    EXPECT_EQ(logCount(askParent), 1u);
    EXPECT_EQ(runCount("/usr/bin/killall -u tester VernioInputMethod"), 1u);  // not reinstalled

    (void)installer->install();  // an install clears both guards
    advanceTo(402s);
    EXPECT_EQ(logCount(askParent), 2u);
}

// killall without a user would stop every user's programs of that name.
TEST_F(EnableSequenceTest, WithoutTheUsersNameNothingIsStoppedAndTheSequenceStillSelects) {
    user.clear();
    restartHost();
    installWith({Policy::Kind::confirmAfterDelay, 3s});
    advanceTo(60s);
    EXPECT_TRUE(installer->isInputMethodSelected());
    EXPECT_FALSE(installer->sequence().hasPendingStep());
    for (const std::string& line : runner.runLines()) EXPECT_FALSE(line.starts_with("/usr/bin/killall")) << line;
    EXPECT_EQ(runner.runLines().size(), 1u);  // the unpacker alone
}

TEST_F(EnableSequenceTest, SelectFailuresAreRetriedHalfASecondApart) {
    installEnabled();
    ASSERT_TRUE(emulator.scriptSelectFailures(3));
    const std::string failed = "select " + std::string(kModeId) + " -> -50";
    advanceTo(2000ms);
    EXPECT_EQ(logCount(failed), 3u);  // at 1.0, 1.5 and 2.0 s
    EXPECT_FALSE(installer->isInputMethodSelected());
    advanceTo(2500ms);
    EXPECT_EQ(logCount(selectMode), 1u);
    EXPECT_TRUE(installer->isInputMethodSelected());
}

TEST_F(EnableSequenceTest, ANewerSequenceMakesTheOlderOnesCheckStale) {
    installEnabled();
    advanceTo(200ms);
    installer->ensureInstalledInputMethodEnabled();
    EXPECT_EQ(installer->sequence().enableRetryGeneration(), 2);
    advanceTo(1000ms);
    EXPECT_EQ(logCount(selectMode), 0u);  // the first sequence's check ended without effect
    advanceTo(1200ms);
    EXPECT_EQ(logCount(selectMode), 1u);
}

TEST_F(EnableSequenceTest, NothingRunsOnceTheInstallerIsGone) {
    installEnabled();
    installer.reset();
    advanceTo(10s);
    EXPECT_EQ(logCount(selectMode), 0u);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::runner::testing
