// Voice shortcuts as a user presses them: key and mouse events go into the
// virtual input session and come out as "shortcutPressed", swallowed or not.
#include "tests/macos/Runner/voice_fixture.h"

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the shortcut path with the default shortcut in place, so control_option_space works without
// being registered. The result of input.inject tells whether the event was swallowed, and
// takePresses tells what the library heard; the two are separate, since an event can fire and
// still reach the application. A press is judged during inject, sent on a later scheduler turn and
// then delivered through the channel queue. Tests that need another application or the host in
// front set that before injecting.
class VoiceShortcuts : public VoiceFixture {
protected:
    void SetUp() override { startBridge(); }
};

// The modifiers have to match exactly, apart from two flags: Caps Lock is ignored, and so is the
// function flag while Fn is not physically held. Control alone lacks Option, and an added Shift is
// one modifier too many.
TEST_F(VoiceShortcuts, TheDefaultShortcutFiresWithCapsLockButNotWithExtraModifiers) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        bool fires;
    };
    const Case cases[] = {
        {"control option", kControl | kOption, true},
        {"with caps lock", kControl | kOption | kCapsLock, true},
        {"with shift", kControl | kOption | kShift, false},
        {"control alone", kControl, false},
        {"with a function flag not physically held", kControl | kOption | kFunction, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // For a key press through the tap, firing and swallowing go together, so one expected
        // value serves both checks. The key-up after it ends the hold, which lets the next row
        // start with a fresh press of the same key.
        EXPECT_EQ(input.inject(keyDown(49, row.flags, u" ")), row.fires);
        (void)input.inject(keyUp(49, row.flags));
        EXPECT_EQ(takePresses(), row.fires ? std::vector<std::string>{"control_option_space"} : std::vector<std::string>{});
    }
}

// The first press puts key code 49 in the filter. Repeats are swallowed because the code is there,
// without firing again, and the key-up is swallowed and takes the code out.
TEST_F(VoiceShortcuts, HoldingTheShortcutFiresOnceAndSwallowsItsRepeatsAndKeyUp) {
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ")));
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ", true)));
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ", true)));
    EXPECT_TRUE(input.inject(keyUp(49, kControl | kOption)));
    // The code left the filter: a second key-up and a plain space pass.
    EXPECT_FALSE(input.inject(keyUp(49)));
    EXPECT_FALSE(input.inject(keyDown(49, 0, u" ")));
    // Three swallowed key-downs gave a single press.
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
    // A repeat of a key that never fired is the application's.
    EXPECT_FALSE(input.inject(keyDown(0, 0, u"a", true)));
}

TEST_F(VoiceShortcuts, AModifierAloneFiresOnItsOwnSideWhenItGoesDown) {
    // Here the modifier is itself the key. Both Option keys raise the same kOption flag, so the
    // key code, 58 on the left and 61 on the right, is what tells the sides apart.
    registerShortcuts({keyboardShortcut("right_option", 61, 0x800)});
    EXPECT_FALSE(input.inject(modifierChange(58, kOption)));  // left Option
    EXPECT_FALSE(input.inject(modifierChange(58, 0)));
    EXPECT_THAT(takePresses(), IsEmpty());
    // Modifier changes fire but are never swallowed.
    EXPECT_FALSE(input.inject(modifierChange(61, kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("right_option"));
    EXPECT_FALSE(input.inject(modifierChange(61, 0)));  // the release does not fire
    EXPECT_THAT(takePresses(), IsEmpty());
}

// The function flag in an event is ambiguous, since arrow and function keys set it themselves.
// Whether Fn is down is therefore followed through the modifier changes of key 63.
TEST_F(VoiceShortcuts, ArrowAndFunctionKeysMatchTheFunctionBitOnlyWhenFnIsHeld) {
    // The first two differ only in the bit 0x1000000, which asks for Fn. Both arrow presses below
    // carry identical flags, so the choice between them rests on the state of key 63 alone.
    registerShortcuts({keyboardShortcut("left", 123, 0x1000), keyboardShortcut("fn_left", 123, 0x1000 | 0x1000000),
                       keyboardShortcut("f5", 96, 0)});
    // Arrow keys carry the function flag by themselves.
    EXPECT_TRUE(input.inject(keyDown(123, kControl | kFunction)));
    (void)input.inject(keyUp(123, kControl | kFunction));
    EXPECT_THAT(takePresses(), ElementsAre("left"));
    // Fn held physically: only the shortcut with the bit.
    (void)input.inject(modifierChange(63, kFunction));
    // The same event as before, but after key 63 went down: left no longer matches and fn_left
    // does.
    EXPECT_TRUE(input.inject(keyDown(123, kControl | kFunction)));
    (void)input.inject(keyUp(123, kControl | kFunction));
    (void)input.inject(modifierChange(63, 0));  // Fn toggles off
    EXPECT_THAT(takePresses(), ElementsAre("fn_left"));
    // f5 was registered without modifiers and still matches an event with kFunction, because Fn
    // has been released by now.
    EXPECT_TRUE(input.inject(keyDown(96, kFunction)));
    EXPECT_THAT(takePresses(), ElementsAre("f5"));
}

// Each round injects three clicks: the right one, one without Command and one with another button.
// Only the first has both the button and the modifier, so each round ends with one press.
TEST_F(VoiceShortcuts, MouseShortcutsFireThroughTheMouseMonitorsAndAreNeverSwallowed) {
    registerShortcuts({mouseShortcut("middle", 3, 0x100)});
    // A local monitor hears events of the host itself and a global one those of other
    // applications, so both rounds are needed to cover the two mouse monitors.
    for (const bool hostActive : {false, true}) {
        SCOPED_TRACE(hostActive ? "in the host" : "in another application");
        input.setApplicationActive(hostActive);
        EXPECT_FALSE(input.inject(mouseDown(3, kCommand)));
        EXPECT_FALSE(input.inject(mouseDown(3, 0)));
        EXPECT_FALSE(input.inject(mouseDown(4, kCommand)));
        EXPECT_THAT(takePresses(), ElementsAre("middle"));
    }
    // The tap never judges mouse events.
    EXPECT_EQ(input.tapMasks(), std::vector<events::EventMask>{0x1c00});
}

// The two have the same key and modifiers; the order of the registered list decides.
TEST_F(VoiceShortcuts, OfTwoMatchingShortcutsOnlyTheFirstFires) {
    registerShortcuts({keyboardShortcut("first", 49, 6144), keyboardShortcut("second", 49, 6144)});
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("first"));
}

TEST_F(VoiceShortcuts, UnregisteringLeavesTheTapInstalledMatchingNothing) {
    // Drops the default shortcut as well, so the press that usually fires now passes through.
    EXPECT_EQ(answerOf<sc::UnregisterVoiceShortcut>(), Value(true));
    EXPECT_FALSE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), IsEmpty());
    const ValueMap status = answerOf<sc::GetShortcutStatus>().asMapOrEmpty();
    EXPECT_EQ(status.get("registered"), Value(false));
    EXPECT_EQ(status.get("registeredCount"), Value(std::int64_t{0}));
    // Stays false because the tap is still there; being exclusive depends on the tap and not on
    // the number of shortcuts.
    EXPECT_EQ(status.get("nonExclusive"), Value(false));
    EXPECT_EQ(input.tapCount(), 1u);
}

TEST_F(VoiceShortcuts, ActivationRemembersTheFrontmostApplicationAndSaysWhetherItIsExternal) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool external;
    };
    // The rows run in order on one fixture and leave their changes behind. The host loses its
    // identifier in the last row, which would affect rows placed after it. An application without
    // an identifier counts as not external, whereas a host without one leaves the editor external.
    const Case cases[] = {
        {"another application", [this] { applications.setFrontmost(kEditorProcess); }, true},
        {"the host itself", [this] { applications.setHostFrontmost(); }, false},
        {"nothing in front", [this] { applications.setFrontmost(std::nullopt); }, false},
        {"an application without identifier",
         [this] {
             applications.addApplication({77, std::nullopt, false});
             applications.setFrontmost(77);
         },
         false},
        {"a host without identifier",
         [this] {
             applications.setHostBundleIdentifier(std::nullopt);
             applications.setFrontmost(kEditorProcess);
         },
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.arrange();
        // Empties the record so that the size check counts this row's press alone.
        components.inserter->remembered.clear();
        (void)input.inject(keyDown(49, kControl | kOption));
        (void)input.inject(keyUp(49, kControl | kOption));
        // Remembered at the press, before anything reaches the library.
        ASSERT_EQ(components.inserter->remembered.size(), 1u);
        // With nothing in front, that absence is remembered too: the list still gets one entry,
        // which equals the empty frontmost application.
        EXPECT_EQ(components.inserter->remembered.front(), applications.frontmostApplication());
        // Counted after the press but before the scheduler turn. Since sentEvents returns the
        // whole history, a difference of one shows that the send happened in runDue and happened
        // once.
        const std::size_t before = sentEvents("shortcutPressed").size();
        scheduler.runDue();
        const auto pressed = sentEvents("shortcutPressed");
        ASSERT_EQ(pressed.size(), before + 1);
        EXPECT_EQ(pressed.back(), (ValueMap{{"action", "voice_cleanup"},
                                           {"shortcutId", "control_option_space"},
                                           {"label", "⌃⌥ Space"},
                                           {"targetIsExternal", row.external}}));
    }
}

TEST_F(VoiceShortcuts, ThePressReachesTheLibraryOnlyOnTheNextTurnAndNotAfterTheBridgeWent) {
    (void)input.inject(keyDown(49, kControl | kOption));
    // Empties the channel queue without running the scheduler, so the check that follows proves
    // the press has not even been sent.
    deliverQueuedEvents();
    EXPECT_THAT(sentEvents("shortcutPressed"), IsEmpty());
    bridge.reset();
    // The deferred send comes due with the bridge already gone and must do nothing.
    scheduler.runDue();
    EXPECT_THAT(sentEvents("shortcutPressed"), IsEmpty());
}

// Command-W is acted on but not swallowed: inject answers false even when the window closes. The
// added Shift makes it another key combination, so the count stays at 1.
TEST_F(VoiceShortcuts, CommandWClosesTheKeyWindowOnlyWhileTheHostIsActive) {
    input.setApplicationActive(false);
    (void)input.inject(keyDown(13, kCommand, u"w"));
    EXPECT_EQ(input.closedKeyWindowCount(), 0);
    input.setApplicationActive(true);
    EXPECT_FALSE(input.inject(keyDown(13, kCommand, u"w")));
    EXPECT_FALSE(input.inject(keyDown(13, kCommand | kShift, u"w")));
    EXPECT_EQ(input.closedKeyWindowCount(), 1);
}

// Sources and recovery.

TEST_F(VoiceShortcuts, TheStatusFollowsTrustAndTheInstalledSources) {
    ValueMap status = answerOf<sc::GetShortcutStatus>().asMapOrEmpty();
    EXPECT_EQ(status.get("nonExclusive"), Value(false));
    EXPECT_EQ(status.get("globalMonitorReady"), Value(true));
    EXPECT_EQ(status.get("requiresAccessibility"), Value(false));
    EXPECT_EQ(input.tapCount(), 1u);
    // The global key monitor is installed beside the tap, not in place of it.
    EXPECT_EQ(input.globalMonitorCount(EventSourceShortcutMonitors::kKeyMonitorMask), 1u);

    accessibility.trusted = false;
    // Asking for the status also refreshes the sources. No time passes between losing trust and
    // the counts below, yet the tap and the global key monitor are already gone.
    status = answerOf<sc::GetShortcutStatus>().asMapOrEmpty();
    EXPECT_EQ(status.get("nonExclusive"), Value(true));
    EXPECT_EQ(status.get("globalMonitorReady"), Value(false));
    EXPECT_EQ(status.get("requiresAccessibility"), Value(true));
    EXPECT_EQ(input.tapCount(), 0u);
    EXPECT_EQ(input.globalMonitorCount(EventSourceShortcutMonitors::kKeyMonitorMask), 0u);
    // Untrusted, the host still hears its own windows and the mouse everywhere.
    EXPECT_EQ(input.localMonitorCount(EventSourceShortcutMonitors::kKeyMonitorMask), 1u);
    EXPECT_EQ(input.globalMonitorCount(EventSourceShortcutMonitors::kMouseMonitorMask), 1u);
    input.setApplicationActive(true);
    // With the tap gone the local monitor judges the key, and it can swallow events meant for the
    // host's own windows.
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
    input.setApplicationActive(false);
    // Another application is in front and neither the tap nor the global key monitor exists, so
    // nobody hears this key.
    EXPECT_FALSE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), IsEmpty());

    // Trust granted again: the next refresh installs the tap and the global monitor.
    accessibility.trusted = true;
    // No status is asked for here, so it is the recovery timer that brings the sources back.
    scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval);
    EXPECT_EQ(input.tapCount(), 1u);
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
}

TEST_F(VoiceShortcuts, WithoutATapTheKeyMonitorsJudgeAndOnlyTheLocalOneSwallows) {
    // SetUp has already started a bridge with a working tap, so that one has to go and the failure
    // has to be set before a new one starts.
    bridge.reset();
    input.setTapCreationFails(true);
    startBridge();
    // Trust is still granted here; nonExclusive follows the absent tap as well as absent trust.
    EXPECT_EQ(answerOf<sc::GetShortcutStatus>().asMapOrEmpty().get("nonExclusive"), Value(true));
    EXPECT_FALSE(input.inject(keyDown(49, kControl | kOption)));  // another application: observed only
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
    input.setApplicationActive(true);
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
    // The next refresh tries again.
    input.setTapCreationFails(false);
    scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval);
    EXPECT_EQ(input.tapCount(), 1u);
}

// The key monitors are installed while the tap works, so one event can reach two judges. Exactly
// one press in each round shows that the monitors stand aside as long as the tap is enabled.
TEST_F(VoiceShortcuts, WhileTheTapIsEnabledItAloneJudgesEachKeyOnce) {
    // A modifier change is never swallowed, so the monitors would see it too.
    registerShortcuts({keyboardShortcut("right_option", 61, 0x800)});
    for (const bool hostActive : {true, false}) {
        SCOPED_TRACE(hostActive ? "in the host" : "in another application");
        input.setApplicationActive(hostActive);
        EXPECT_FALSE(input.inject(modifierChange(61, kOption)));
        EXPECT_FALSE(input.inject(modifierChange(61, 0)));
        EXPECT_THAT(takePresses(), ElementsAre("right_option"));
    }
}

TEST_F(VoiceShortcuts, ATapSwitchedOffByTimeOutIsEnabledAgainAndForgetsItsSwallowedKeys) {
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    // The press is still held at this point, so the filter contains key 49. Losing that entry is
    // what lets the key-up through below.
    input.timeOutNewestTap();
    // The test advances no time before this check, so the tap does not wait for the recovery
    // interval.
    EXPECT_EQ(input.enabledTapCount(), 1u);
    // The key-up of the shortcut now reaches the application.
    EXPECT_FALSE(input.inject(keyUp(49, kControl | kOption)));
}

// An invalid port cannot be enabled again like a tap that timed out; a new tap has to take its
// place.
TEST_F(VoiceShortcuts, AnInvalidPortIsReplacedByTheNextRefresh) {
    input.invalidateNewestTapPort();
    EXPECT_EQ(input.enabledTapCount(), 0u);
    // Meanwhile the key monitors are in charge: heard, not swallowed, elsewhere.
    EXPECT_FALSE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
    // This status call is the refresh: the tap is back right after it, without the timer.
    EXPECT_EQ(answerOf<sc::GetShortcutStatus>().asMapOrEmpty().get("globalMonitorReady"), Value(true));
    // One tap, not two: the dead one was removed when its replacement came.
    EXPECT_EQ(input.tapCount(), 1u);
    EXPECT_EQ(input.enabledTapCount(), 1u);
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
}

TEST_F(VoiceShortcuts, RecoveryRunsOnTheTimerOnActivationAndOnWake) {
    const std::vector<std::pair<std::string, std::function<void()>>> triggers = {
        {"timer", [this] { scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval); }},
        {"host became active", [this] { applications.hostBecameActive(); }},
        {"machine woke", [this] { applications.machineWoke(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        // Breaks the tap anew in each round, since the previous trigger has repaired it. The
        // assertion after it makes sure the trigger really has something to recover.
        input.invalidateNewestTapPort();
        ASSERT_EQ(input.enabledTapCount(), 0u);
        trigger();
        EXPECT_EQ(input.enabledTapCount(), 1u);
        EXPECT_EQ(input.tapCount(), 1u);
    }
    // Destroying the bridge takes back what it installed: application observers, the tap and both
    // kinds of monitors.
    bridge.reset();
    EXPECT_EQ(applications.observationCount(), 0u);
    EXPECT_EQ(input.tapCount(), 0u);
    EXPECT_EQ(input.localMonitorCount() + input.globalMonitorCount(), 0u);
}

// Escape and the overlay.

TEST_F(VoiceShortcuts, EscapeCancelsOnceWhileTheOverlayAcceptsIt) {
    // Set once and not touched again by the test, so the second Escape passes because the first
    // was used up and not because the overlay was updated in between.
    components.overlay->acceptsEscape = true;
    EXPECT_TRUE(input.inject(keyDown(53)));
    // Swallowed along with its key-down, so the application does not see half a key stroke.
    EXPECT_TRUE(input.inject(keyUp(53)));
    EXPECT_FALSE(input.inject(keyDown(53)));
    EXPECT_FALSE(input.inject(keyUp(53)));
    EXPECT_EQ(sentEvents("voiceOverlayAction"), (std::vector<ValueMap>{ValueMap{{"action", "cancelRecording"}}}));
}

// Capture blocks.

TEST_F(VoiceShortcuts, NothingFiresWhileACaptureIsPendingNorForAMomentAfterItsCommit) {
    // Shared with the reply handler, because the capture answers only later, when it is committed.
    const auto answers = std::make_shared<std::vector<channels::MethodResponse>>();
    shortcuts.invokeMethod(std::string(sc::CaptureVoiceShortcut::kName), Value(),
                           [answers](channels::MethodResponse response) { answers->push_back(std::move(response)); });
    // Hands the call to the bridge; until then no capture is pending and the next key would fire
    // the shortcut.
    deliverQueuedEvents();
    // Swallowed by the capture, not by the shortcut: the key is taken although no press follows.
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ")));
    EXPECT_THAT(takePresses(), IsEmpty());
    // The commit gets its own answer and also completes the pending capture call, which had none
    // until now.
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(true));
    ASSERT_EQ(answers->size(), 1u);
    (void)input.inject(keyUp(49, kControl | kOption));
    // Still blocked 1400 ms after the commit; the 100 ms added below bring it to 1500 ms, where
    // the shortcut fires again.
    scheduler.advanceBy(std::chrono::milliseconds(1400));
    // During this pause the shortcut is not matched at all, so its key goes through to the
    // application.
    EXPECT_FALSE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), IsEmpty());
    scheduler.advanceBy(std::chrono::milliseconds(100));
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
}

}  // namespace
}  // namespace orvane::host::testing
