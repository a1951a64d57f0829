// One dictation end to end through the bridge and the channels: the press in
// another application, the capsule through its states, Escape, and the text
// pasted into that application with the pasteboard given back.
#include "tests/macos/Runner/voice_fixture.h"

#include "macos/Runner/insertion/macos_external_text_inserter.h"
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "platform/accessibility/focused_element_probe.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/events/recording_synthetic_keyboard.h"
#include "platform/screens/fake_screens.h"
#include "tests/macos/Runner/recording_overlay_panels.h"

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;
using pasteboard::Item;
using pasteboard::TypedData;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Joins the real overlay and the real text inserter to the shortcut path of the base fixture, and
// replaces what lies beneath them with fakes: screens, focused element, synthetic keyboard and
// overlay panels. A test drives it from both ends, injecting keys as the user and calling channel
// methods as the library, and then reads what the fakes recorded. Delays pass only when the
// scheduler is advanced.
class VoiceRoad : public VoiceFixture {
protected:
    VoiceRoad() {
        components.makeOverlay = [this] {
            auto owned = std::make_unique<RecordingOverlayPanels>();
            // Has to be read before the move below, which empties owned. The overlay owns the
            // panels from then on, so this pointer is good only while that overlay lives.
            panels = owned.get();
            return std::make_unique<MacosVoiceStatusOverlay>(
                MacosVoiceStatusOverlay::Services{scheduler, pasteboard, screens, systemInput}, std::move(owned));
        };
        components.makeInserter = [this] {
            return std::make_unique<MacosExternalTextInserter>(MacosExternalTextInserter::Services{
                applications, accessibility, focusedElements, pasteboard, keyboard, scheduler});
        };
        // A text area with a settable value is what lets the insertion answer
        // focusedEditableTarget as true.
        focusedElements.setFocusedElement(kEditorProcess, {.role = std::string("AXTextArea"), .valueSettable = true});
    }

    void SetUp() override { startBridge(); }

    // Sends one state as the library would and then runs the due work, so the panels can be
    // inspected right after the call.
    void updateOverlay(ValueMap map) {
        EXPECT_EQ(answerOf<sc::UpdateVoiceStatusOverlay>(std::move(map)), Value(true));
        scheduler.runDue();
    }

    screens::FakeScreens screens{{screens::Screen{{0, 0, 1440, 900}, {0, 80, 1440, 795}}}};
    events::FakeSystemInputState systemInput;
    accessibility::FakeFocusedElementProbe focusedElements;
    events::RecordingSyntheticKeyboard keyboard;
    RecordingOverlayPanels* panels = nullptr;
};

TEST_F(VoiceRoad, APressInAnotherApplicationEndsWithTheTextPastedThere) {
    registerShortcuts({keyboardShortcut("control_option_space", 49, 6144)});
    // Gives the pasteboard contents of the user's own, so the last check can tell a restored
    // pasteboard from one still holding the dictated text.
    pasteboard.simulateExternalCopyText("the user's own");

    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ")));
    EXPECT_TRUE(input.inject(keyUp(49, kControl | kOption)));
    // The press is deferred to a scheduler turn and sentEvents does not run one, so without this
    // line the list would be empty.
    scheduler.runDue();
    const auto pressed = sentEvents("shortcutPressed");
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed.front().get("targetIsExternal"), Value(true));

    updateOverlay({{"visible", true}, {"state", "starting"}});
    updateOverlay({{"visible", true}, {"state", "recording"}, {"seconds", 4}, {"text", "明天开会"}});
    ASSERT_TRUE(panels->mainVisible);
    // The 4 seconds from the map are shown as minutes and seconds, 00:04.
    EXPECT_EQ(panels->mains.back().presentation.secondLine.text, "00:04 · 正在实时识别");
    updateOverlay({{"visible", true}, {"state", "processing"}});
    EXPECT_EQ(panels->mains.back().presentation.firstLine.text, "整理中");
    // Processing no longer takes Escape: the key reaches the application.
    EXPECT_FALSE(input.inject(keyDown(53)));
    updateOverlay({{"visible", false}});
    EXPECT_FALSE(panels->mainVisible);

    applications.setHostFrontmost();  // the library's window took the front meanwhile
    // The host is in front now, so the target has to come from the application remembered at the
    // press. The activation checked below shows the editor being brought back first.
    const ValueMap answer = answerOf<sc::InsertTextToFocusedApp>(ValueMap{{"text", "明天上午十点开会。"}}).asMapOrEmpty();
    EXPECT_EQ(answer, (ValueMap{{"inserted", true}, {"focusedEditableTarget", true}}));
    EXPECT_THAT(applications.activations(), ElementsAre(kEditorProcess));
    // The paste keys are not posted with the answer but after this delay. Both delays are taken
    // from the inserter's constants, so the test follows them if they change.
    scheduler.advanceBy(MacosExternalTextInserter::kPasteDelay);
    ASSERT_EQ(keyboard.posted().size(), 2u);
    EXPECT_EQ(keyboard.posted().front().processIdentifier, kEditorProcess);
    // The user's text returns only after a second delay, counted from the paste. The restored item
    // also carries an entry of kTransientType beside the plain text.
    scheduler.advanceBy(MacosExternalTextInserter::kRestoreDelay);
    EXPECT_EQ(pasteboard.items(), (std::vector<Item>{{TypedData{std::string(pasteboard::kPlainTextType), "the user's own"},
                                                      TypedData{std::string(pasteboard::kTransientType), ""}}}));
}

TEST_F(VoiceRoad, EscapeAndTheButtonsComeBackAsOverlayActions) {
    updateOverlay({{"visible", true}, {"state", "recording"}});
    // Takes the one Escape this recording has. Its key-up is swallowed with it, and the next
    // Escape passes to the application although no new state has arrived.
    EXPECT_TRUE(input.inject(keyDown(53)));
    EXPECT_TRUE(input.inject(keyUp(53)));
    EXPECT_FALSE(input.inject(keyDown(53)));
    (void)input.inject(keyUp(53));
    // A new recording takes Escape again.
    updateOverlay({{"visible", true}, {"state", "recording"}, {"seconds", 1}});
    EXPECT_TRUE(input.inject(keyDown(53)));
    // Calls the handler the overlay gave the panels, as a click on a button would, without going
    // through the input session.
    panels->handler(OverlayAction::finishRecording);
    updateOverlay({{"visible", true}, {"state", "permission"}, {"actionLabel", "前往设置"},
                   {"action", "openAccessibilitySettings"}});
    // The panel reports just that the main button was used. The name that reaches the library,
    // openAccessibilitySettings, is the action string from the update before.
    panels->handler(OverlayAction::performPrimaryAction);
    std::vector<std::string> actions;
    for (const ValueMap& sent : sentEvents("voiceOverlayAction")) actions.push_back(*sent.get("action").asString());
    // Two cancels for three presses of Escape: the one that passed through sent nothing.
    EXPECT_THAT(actions, ElementsAre("cancelRecording", "cancelRecording", "finishRecording", "openAccessibilitySettings"));
}

// Leaves three kinds of work unfinished, a deferred press, an insertion and an overlay update, and
// then destroys the bridge under them.
TEST_F(VoiceRoad, DestroyingTheBridgeLeavesNothingToRun) {
    (void)input.inject(keyDown(49, kControl | kOption));  // a press waiting for the next turn
    (void)answerOf<sc::InsertTextToFocusedApp>(ValueMap{{"text", "x"}});
    // Sent without a reply handler, so the call merely sits in the queue until the delivery on the
    // next line.
    shortcuts.invokeMethod(std::string(sc::UpdateVoiceStatusOverlay::kName), ValueMap{{"visible", true}}, nullptr);
    deliverQueuedEvents();
    // Guards the test itself: with nothing pending before the reset, the checks below would pass
    // without proving anything.
    ASSERT_GT(scheduler.pendingCount(), 0u);
    bridge.reset();
    // Long enough for leftover tasks to come due, so a paste or a press that outlived the bridge
    // would show up in the checks below.
    scheduler.advanceBy(std::chrono::seconds(10));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_THAT(keyboard.posted(), IsEmpty());
    EXPECT_THAT(sentEvents("shortcutPressed"), IsEmpty());
}

}  // namespace
}  // namespace orvane::host::testing
