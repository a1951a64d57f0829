// Activation after install on virtual time: the recorded lines with their
// times, and the input-source calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/app/input_method_app_delegate.h"
#include "platform/input_sources/recording_input_sources.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/DizadUzazar/app/timed_diagnostics.h"

namespace orvane::ime {
namespace {

using input_sources::InputSource;
using input_sources::RecordingInputSources;
using Delegate = InputMethodAppDelegate;

const std::string kParentId = "com.plaxon.inputmethod.vernio";
const std::string kModeId = "com.plaxon.inputmethod.vernio.pinyin";
const std::string kSecondModeId = "com.plaxon.inputmethod.vernio.pinyin2";

// The parent has no mode id, unlike the modes below, which use their own id for it. Only the
// enabled state varies between tests.
InputSource parent(bool enabled) { return {kParentId, std::nullopt, true, false, enabled}; }
InputSource mode(const std::string& id, bool enabled) { return {id, id, true, true, enabled}; }
const InputSource kKeyboardLayout{"com.apple.keylayout.ABC", std::nullopt, true, true, true};

class ActivationTest : public ::testing::Test {
protected:
    void requestActivation(prefs::Value flag = true) {
        (void)preferences.setValue(Delegate::kPreferencesDomain, Delegate::kActivationRequestedKey, std::move(flag));
        // Forgets the write made here, so that the recorded calls afterwards are the delegate's
        // own.
        preferences.clearCalls();
    }

    // Launches and runs virtual time on until nothing is pending.
    void launchAndRun(base::Microseconds limit = std::chrono::minutes(2)) {
        delegate->applicationDidFinishLaunching();
        // The limit ends the loop even if the delegate keeps scheduling steps. A limit of zero
        // launches without moving the clock at all.
        const auto end = clock.steadyNow() + limit;
        while (delegate->hasPendingStep() && clock.steadyNow() < end) scheduler.advanceBy(std::chrono::milliseconds(50));
    }

    std::optional<prefs::Value> storedFlag() {
        return preferences.value(Delegate::kPreferencesDomain, Delegate::kActivationRequestedKey);
    }

    bool flagWasWritten() const {
        for (const auto& call : preferences.calls()) {
            if (call.operation == prefs::RecordingPreferenceStore::Operation::Set) return true;
        }
        return false;
    }

    // Declared first because the scheduler and the diagnostics are built on it; both must see the
    // same time.
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    prefs::RecordingPreferenceStore preferences;
    RecordingInputSources sources;
    testing::TimedDiagnostics diagnostics{clock};
    // Declared last, so it is built after everything it is given and destroyed before it.
    std::unique_ptr<Delegate> delegate =
        std::make_unique<Delegate>(Delegate::Collaborators{preferences, sources, scheduler, diagnostics});
};

// One scripted situation and the lines it must give.
struct ActivationCase {
    const char* name;
    // Runs after the request is stored and before the launch, so it can also plan events for later
    // calls, such as a refused selection.
    std::function<void(RecordingInputSources&)> script;
    std::vector<std::string> lines;  // after "0 application-did-finish-launching"
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }

// The times follow one pattern: the first attempt at 500, another 500 after each attempt that
// selects nothing, and a check 1000 after a selection. With two disabled modes, attempts at 500
// and 1000 enable one each, the one at 1500 selects, and the check at 2500 ends the run.
std::vector<ActivationCase> activationCases() {
    return {
        {"AllEnabledSelectsAtOnceAndConfirmsASecondLater",
         [](auto& s) { s.install({parent(true), mode(kModeId, true)}); },
         {"500 install-activation-selected", "1500 install-activation-stable"}},
        {"TwoDisabledModesAreEnabledOnePerAttempt",
         [](auto& s) { s.install({parent(true), mode(kModeId, false), mode(kSecondModeId, false)}); },
         {"500 install-activation-enabled-mode", "1000 install-activation-enabled-mode",
          "1500 install-activation-selected", "2500 install-activation-stable"}},
        {"SelectionRefusedWithMinus50RetriesHalfASecondLater",
         [](auto& s) {
             s.install({parent(true), mode(kModeId, true)});
             // Only one status is scripted, so the second selection, at 1000, succeeds.
             s.scriptSelectStatuses({-50});
         },
         {"500 install-activation-select-failed status=-50", "1000 install-activation-selected",
          "2000 install-activation-stable"}},
        {"AnotherSourceBecomingCurrentRetriesAfterTheConfirmation",
         [](auto& s) {
             s.install({parent(true), mode(kModeId, true)});
             // The selection at 500 succeeds but is displaced. The check at 1500 sees this, the
             // next attempt comes at 2000, and its check at 3000 finds the mode still current.
             s.makeCurrentAfterNextSelection(kKeyboardLayout);
         },
         {"500 install-activation-selected", "2000 install-activation-selected", "3000 install-activation-stable"}},
        {"ParentEnabledByTheInstallerAtTheThirdAttempt",
         [](auto& s) {
             s.install({parent(false), mode(kModeId, true)});
             // Each attempt lists the sources once, so the third list call belongs to the attempt
             // at 1500.
             s.enableAtListCall(kParentId, 3);
         },
         {"500 install-activation-waiting-for-parent", "1000 install-activation-waiting-for-parent",
          "1500 install-activation-selected", "2500 install-activation-stable"}},
        {"ForeignSourcesAreNotOwnAndAModeWithoutParentWaitsSilently",
         [](auto& s) {
             // The keyboard layout must not be taken for the missing parent. All 31 attempts pass
             // without a line, the last at 500 + 30 × 500 = 15500.
             s.install({kKeyboardLayout, mode(kModeId, true)});
         },
         {"15500 install-activation-exhausted"}},
        {"NoListAtAllCountsAsEmpty", [](auto& s) { s.removeList(); }, {"15500 install-activation-exhausted"}},
    };
}

// Adds the parameter to the shared fixture through the interface class, since ActivationTest is
// already a test fixture and also serves the plain tests below.
class ActivationCases : public ActivationTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationCases, RecordTheirStepsAtTheirTimes) {
    requestActivation();
    GetParam().script(sources);
    launchAndRun();
    std::vector<std::string> expected{"0 application-did-finish-launching"};
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    EXPECT_EQ(diagnostics.lines(), expected);
    EXPECT_FALSE(delegate->hasPendingStep());
}

INSTANTIATE_TEST_SUITE_P(Table, ActivationCases, ::testing::ValuesIn(activationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivationTest, FlagTrueIsClearedAtLaunchAndTheFirstAttemptComesHalfASecondLater) {
    requestActivation();
    sources.install({parent(true), mode(kModeId, true)});
    delegate->applicationDidFinishLaunching();
    // The flag is cleared during the launch itself, before any attempt, and is set to false rather
    // than removed. A later launch therefore does not repeat the request.
    EXPECT_EQ(storedFlag(), prefs::Value(false));
    ASSERT_GE(preferences.calls().size(), 3u);
    EXPECT_EQ(preferences.calls()[1].operation, prefs::RecordingPreferenceStore::Operation::Set);
    // The synchronize must come straight after the write, so that the cleared flag is pushed out
    // before activation starts.
    EXPECT_EQ(preferences.calls()[2].operation, prefs::RecordingPreferenceStore::Operation::Synchronize);
    // Stops one millisecond short of the first attempt to pin the delay from both sides: nothing
    // at 499, list and select at 500.
    scheduler.advanceBy(std::chrono::milliseconds(499));
    EXPECT_TRUE(sources.calls().empty());
    scheduler.advanceBy(std::chrono::milliseconds(1));
    EXPECT_EQ(sources.callLines(), (std::vector<std::string>{"list", "select " + kModeId + " -> 0"}));
    scheduler.advanceBy(std::chrono::seconds(1));
    // The confirmation reads the current source a second after the selection.
    EXPECT_EQ(sources.callLines().back(), "current");
    EXPECT_EQ(sources.sources()->at(1).enabled(), true);
}

TEST_F(ActivationTest, ParentNeverEnabledGivesThirtyOneAttemptsThenExhaustion) {
    requestActivation();
    sources.install({parent(false), mode(kModeId, false)});
    launchAndRun();
    const auto& lines = diagnostics.lines();
    // The launch line, 31 waiting lines and the exhausted line make 33, so the last index is 32.
    ASSERT_EQ(lines.size(), 1u + 31u + 1u);
    EXPECT_EQ(lines[1], "500 install-activation-waiting-for-parent");
    EXPECT_EQ(lines[31], "15500 install-activation-waiting-for-parent");
    // Exhaustion has the same time as the last attempt: once none are left, there is no further
    // delay.
    EXPECT_EQ(lines[32], "15500 install-activation-exhausted");
    // The program never enables a parent, nor a mode while it waits.
    for (const auto& call : sources.callLines()) EXPECT_EQ(call, "list");
}

TEST_F(ActivationTest, SelectionsThatNeverHoldExhaustAfterThirtyOneAttempts) {
    requestActivation();
    sources.install({parent(true), mode(kModeId, true)});
    int selections = 0;
    // Each successful selection is displaced by another source at once.
    launchAndRun(base::Microseconds(0));
    // The displacement covers only the next selection, so it is renewed before each step. Without
    // that, the second selection would hold and the run would end as stable.
    while (delegate->hasPendingStep()) {
        sources.makeCurrentAfterNextSelection(kKeyboardLayout);
        scheduler.advanceBy(std::chrono::milliseconds(50));
    }
    for (const auto& line : diagnostics.lines()) selections += line.ends_with("install-activation-selected") ? 1 : 0;
    // Displaced selections use up the same 31 attempts as failed ones.
    EXPECT_EQ(selections, 31);
    // Last attempt 0.5 s + 30 × 1.5 s after launch, its confirmation 1 s later.
    EXPECT_EQ(diagnostics.lines().back(), "46500 install-activation-exhausted");
}

struct FlagCase {
    const char* name;
    std::optional<prefs::Value> flag;
};

TEST_F(ActivationTest, FlagAbsentFalseOrNotABooleanStartsNothingAndIsNotWritten) {
    const FlagCase cases[] = {
        {"absent", std::nullopt}, {"false", prefs::Value(false)}, {"string", prefs::Value("true")},
        {"integer", prefs::Value(1)},
    };
    sources.install({parent(true), mode(kModeId, true)});
    // The same delegate is launched for each case, and the flag is removed first so that no value
    // carries over from the case before.
    for (const auto& c : cases) {
        (void)preferences.removeValue(Delegate::kPreferencesDomain, Delegate::kActivationRequestedKey);
        if (c.flag) requestActivation(*c.flag);
        // Needed for the absent case too, where requestActivation did not run and the removal must
        // not stay among the recorded calls.
        preferences.clearCalls();
        launchAndRun();
        EXPECT_FALSE(delegate->hasPendingStep()) << c.name;
        EXPECT_FALSE(flagWasWritten()) << c.name;
        // The value must keep its type as well: the string "true" stays a string and the integer
        // stays 1.
        EXPECT_EQ(storedFlag(), c.flag) << c.name;
    }
    EXPECT_TRUE(sources.calls().empty());
}

TEST_F(ActivationTest, RequestIsHonouredOncePerSetting) {
    requestActivation();
    sources.install({parent(true), mode(kModeId, true)});
    // The first call takes the request and clears it, so the second finds nothing to do.
    EXPECT_TRUE(delegate->consumeActivationRequest());
    EXPECT_FALSE(delegate->consumeActivationRequest());
}

TEST_F(ActivationTest, PreferencesDomainVariableDoesNotMoveTheFlag) {
    ::setenv("ORVANE_PINYIN_PREFERENCES_DOMAIN", "com.example.redirected", 1);
    (void)preferences.setValue("com.example.redirected", Delegate::kActivationRequestedKey, true);
    // The flag is true only in the redirected domain here, so any call to the sources would mean
    // the variable had been followed.
    sources.install({parent(true), mode(kModeId, true)});
    launchAndRun();
    EXPECT_TRUE(sources.calls().empty());
    EXPECT_EQ(preferences.value("com.example.redirected", Delegate::kActivationRequestedKey), prefs::Value(true));

    requestActivation();
    launchAndRun();
    // The first launch left nothing pending and so did not move the clock. The second also starts
    // at time 0, which puts its selection at 500 and the confirmation at 1500.
    EXPECT_EQ(diagnostics.lines().back(), "1500 install-activation-stable");
    EXPECT_EQ(storedFlag(), prefs::Value(false));
    ::unsetenv("ORVANE_PINYIN_PREFERENCES_DOMAIN");
}

TEST_F(ActivationTest, NothingRunsOnceTheDelegateIsGone) {
    requestActivation();
    sources.install({parent(true), mode(kModeId, true)});
    delegate->applicationDidFinishLaunching();
    scheduler.advanceBy(std::chrono::milliseconds(500));  // selected; the confirmation waits
    // The two calls are the list and the selection; the reading of the current source is still to
    // come.
    ASSERT_EQ(sources.calls().size(), 2u);
    delegate.reset();
    // Destroying the delegate must withdraw its pending step, or the scheduler would later call
    // into a destroyed object.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advanceBy(std::chrono::seconds(5));
    EXPECT_EQ(sources.calls().size(), 2u);
}

TEST_F(ActivationTest, NegativeCountIsExhaustedAtOnce) {
    delegate->activateAfterInstall(-1);
    // A negative count ends at once, at time 0, without listing the sources or waiting.
    EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"0 install-activation-exhausted"}));
    EXPECT_TRUE(sources.calls().empty());
}

}  // namespace
}  // namespace orvane::ime
