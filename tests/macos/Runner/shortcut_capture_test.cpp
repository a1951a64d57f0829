// Recording a new shortcut as the user presses it: the previews the library
// sees, the answer it gets, and what the capture swallows.
#include "tests/macos/Runner/voice_fixture.h"

#include "macos/Runner/shortcuts/shortcut_labels.h"

namespace orvane::host::testing {
namespace {

using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the recording of a new shortcut with injected key, modifier and mouse events. A test
// starts a capture through the shortcuts channel, feeds presses and then commits, cancels or
// breaks it off. Recordable presses produce "shortcutCaptureChanged" previews, while the starting
// call itself stays unanswered until the capture ends, and is then answered once. A capture adds
// its own tap beside the voice tap, so tap counts show whether it is still installed. The label
// functions are checked at the end directly, without a bridge.
ValueMap preview(std::string label, std::string trigger, std::int64_t keyCode, std::int64_t button,
                 std::int64_t modifiers) {
    return {{"label", std::move(label)}, {"triggerType", std::move(trigger)}, {"keyCode", keyCode},
            {"mouseButton", button}, {"modifiers", modifiers}};
}

// A commit answers with the last preview's entries plus "accepted" and the id "custom", so the
// expected answer is built from the same map the preview was compared with.
ValueMap accepted(const ValueMap& shown) {
    ValueMap answer{{"accepted", true}, {"id", "custom"}};
    for (const auto entry : shown) answer.set(entry.key, entry.value);
    return answer;
}

// Escape, an explicit cancel, a newer capture and the bridge going away all give this same answer,
// so the library cannot tell them apart by it.
const ValueMap kCancelled{{"accepted", false}, {"message", "已取消快捷键录入"}};

class ShortcutCaptureTest : public VoiceFixture {
protected:
    void SetUp() override { startBridge(); }

    // Starts a capture; its answer lands in the returned list.
    std::shared_ptr<std::vector<MethodResponse>> startCapture() {
        // Shared with the reply callback because the answer may come much later, even after the
        // bridge is destroyed. A list rather than a single slot makes a second answer visible.
        auto answers = std::make_shared<std::vector<MethodResponse>>();
        shortcuts.invokeMethod(std::string(sc::CaptureVoiceShortcut::kName), Value(),
                               [answers](MethodResponse response) { answers->push_back(std::move(response)); });
        // The call travels through the queue; without this the capture might not be running yet
        // when the test injects its first press.
        deliverQueuedEvents();
        return answers;
    }

    std::vector<ValueMap> previews() { return sentEvents("shortcutCaptureChanged"); }
};

// A modifier on its own is already a candidate and is previewed with its side, as in "左 Ctrl".
// When a further key joins, the earlier modifier becomes a plain prefix without a side. Releases
// neither preview nor undo anything, so the draft survives until the commit.
TEST_F(ShortcutCaptureTest, ModifiersThenAKeyArePreviewedAndCommitted) {
    const auto answers = startCapture();
    EXPECT_TRUE(input.inject(modifierChange(59, kControl)));
    EXPECT_TRUE(input.inject(modifierChange(58, kControl | kOption)));
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption, u" ")));
    EXPECT_TRUE(input.inject(keyUp(49, kControl | kOption)));
    EXPECT_TRUE(input.inject(modifierChange(58, kControl)));  // releasing changes nothing
    // 6144 is 0x1800, the sum of 0x1000 for Control and 0x800 for Option; keyboard shortcuts carry
    // -1 as their mouse button.
    const ValueMap last = preview("Ctrl + Option + Space", "keyboard", 49, -1, 6144);
    EXPECT_THAT(previews(), ElementsAre(preview("左 Ctrl", "keyboard", 59, -1, 0x1000),
                                        preview("Ctrl + 左 Option", "keyboard", 58, -1, 0x1800), last));
    // Releasing the keys does not finish a capture; the answer waits for the commit below.
    EXPECT_THAT(*answers, IsEmpty());
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(true));
    EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(accepted(last))));
    // Nothing is left installed of the capture; the voice tap is back in charge.
    EXPECT_EQ(input.tapCount(), 1u);
    EXPECT_FALSE(input.inject(keyDown(0, 0, u"a")));
}

TEST_F(ShortcutCaptureTest, EachKindOfPressRecordsItsShortcutAndLabel) {
    struct Case {
        const char* name;
        std::vector<events::EventRecord> presses;
        ValueMap recorded;
    };
    // The function flag needs care: arrow and F keys carry it without Fn being held, so key codes
    // 123 and 96 record a mask of 0, while F with the same flag records 0x1000000 and the label
    // "Fn + F". Mouse rows store key code 0 and their button number, here 2 for the middle one.
    const std::vector<Case> cases = {
        {"right Option alone", {modifierChange(61, kOption)}, preview("右 Option", "keyboard", 61, -1, 0x800)},
        {"Fn and F",
         {modifierChange(63, kFunction), keyDown(3, kFunction, u"f")},
         preview("Fn + F", "keyboard", 3, -1, 0x1000000)},
        {"left arrow without Fn", {keyDown(123, kFunction)}, preview("←", "keyboard", 123, -1, 0)},
        {"Command and the middle button",
         {modifierChange(55, kCommand), mouseDown(2, kCommand)},
         preview("Command + 鼠标中键", "mouse", 0, 2, 0x100)},
        {"a key without name or characters", {keyDown(71)}, preview("Key 71", "keyboard", 71, -1, 0)},
        {"the left and right buttons are ignored",
         {keyDown(96, kFunction), mouseDown(0), mouseDown(1), mouseUp(2)},
         preview("F5", "keyboard", 96, -1, 0)},
        {"repeats are ignored", {keyDown(12, kShift, u"q"), keyDown(13, 0, u"w", true)},
         preview("Shift + Q", "keyboard", 12, -1, 0x200)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto answers = startCapture();
        // Ignored presses must return true as well: the left and right buttons and repeated keys
        // are swallowed, yet leave the draft as it was.
        for (const events::EventRecord& press : row.presses) EXPECT_TRUE(input.inject(press));
        // Rows that begin with a modifier preview that modifier first, so just the final preview
        // is compared.
        EXPECT_EQ(previews().back(), row.recorded);
        EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(true));
        EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(accepted(row.recorded))));
        scheduler.advanceBy(std::chrono::seconds(2));
    }
}

// Key code 53 is Escape. It ends the capture without a preview, so there is never a draft holding
// it. The tap goes at once, which is why the matching key release already passes through, and a
// later commit finds nothing to take and answers false.
TEST_F(ShortcutCaptureTest, EscapeCancelsAndCannotBeRecorded) {
    const auto answers = startCapture();
    EXPECT_TRUE(input.inject(keyDown(53)));
    deliverQueuedEvents();
    EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(kCancelled)));
    EXPECT_THAT(previews(), IsEmpty());
    EXPECT_EQ(input.tapCount(), 1u);
    EXPECT_FALSE(input.inject(keyUp(53)));
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(false));
}

// A false commit is not a cancel: the capture stays pending and the next press can still be
// committed.
TEST_F(ShortcutCaptureTest, ACommitBeforeAnyPressKeepsCapturing) {
    const auto answers = startCapture();
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(false));
    EXPECT_THAT(*answers, IsEmpty());
    EXPECT_TRUE(input.inject(keyDown(0, kCommand, u"a")));
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(true));
    ASSERT_EQ(answers->size(), 1u);
}

TEST_F(ShortcutCaptureTest, ASecondCaptureCancelsTheFirstAndEachIsAnsweredOnce) {
    const auto first = startCapture();
    EXPECT_TRUE(input.inject(keyDown(0, kCommand, u"a")));
    const auto second = startCapture();
    EXPECT_THAT(*first, ElementsAre(MethodResponse::success(kCancelled)));
    // The draft of the first is gone: nothing to commit yet.
    EXPECT_EQ(answerOf<sc::CommitShortcutCapture>(), Value(false));
    EXPECT_EQ(answerOf<sc::CancelShortcutCapture>(), Value(true));
    // Cancelling with nothing pending still answers true, but must not answer a capture again; the
    // two checks below would find a second entry if it did.
    EXPECT_EQ(answerOf<sc::CancelShortcutCapture>(), Value(true));
    EXPECT_THAT(*second, ElementsAre(MethodResponse::success(kCancelled)));
    EXPECT_THAT(*first, ElementsAre(MethodResponse::success(kCancelled)));
}

TEST_F(ShortcutCaptureTest, ACaptureThatCannotMakeItsTapSaysWhyAndInstallsNothing) {
    // Taken as a baseline because the bridge may hold monitors of its own before any capture
    // starts.
    const std::size_t localMonitors = input.localMonitorCount();
    // Set after the bridge has started, so the voice tap exists already and just the capture's own
    // tap fails.
    input.setTapCreationFails(true);
    const auto answers = startCapture();
    EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(
                              ValueMap{{"accepted", false}, {"message", "请先开启辅助功能权限，再录入快捷键"}})));
    EXPECT_EQ(input.localMonitorCount(), localMonitors);
    // Not pending: shortcuts fire as before.
    input.setApplicationActive(true);
    // Swallowed here as the voice shortcut rather than as capture input: key 49 with Control and
    // Option is the default preset, which the press list then names.
    EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
    EXPECT_THAT(takePresses(), ElementsAre("control_option_space"));
}

TEST_F(ShortcutCaptureTest, WhileCapturingEverythingIsSwallowedEverywhereAndNoShortcutFires) {
    // Both shortcuts match events injected below, so an empty press list proves that the capture
    // takes precedence over them.
    registerShortcuts({keyboardShortcut("space", 49, 6144), mouseShortcut("middle", 2, 0)});
    const auto answers = startCapture();
    // One capture stays pending through both rounds, so the second also shows that a change of the
    // active application does not end it.
    for (const bool hostActive : {false, true}) {
        SCOPED_TRACE(hostActive ? "in the host" : "in another application");
        input.setApplicationActive(hostActive);
        EXPECT_TRUE(input.inject(keyDown(49, kControl | kOption)));
        EXPECT_TRUE(input.inject(keyUp(49, kControl | kOption)));
        EXPECT_TRUE(input.inject(modifierChange(56, kShift)));
        EXPECT_TRUE(input.inject(mouseDown(2)));
        EXPECT_TRUE(input.inject(mouseUp(2)));
        // Even an event that does not convert.
        EXPECT_TRUE(input.inject(keyDown(0, 0, u"a"), events::VirtualInputSession::Conversion::fails));
    }
    EXPECT_THAT(takePresses(), IsEmpty());
    EXPECT_TRUE(input.delivered().empty());
}

TEST_F(ShortcutCaptureTest, ACaptureTapSwitchedOffIsEnabledAgain) {
    const auto answers = startCapture();
    // macOS switches off a tap that responds too slowly. The newest tap is the capture's, so the
    // expected count of 2 is the voice tap plus the capture tap enabled again.
    input.timeOutNewestTap();
    EXPECT_EQ(input.enabledTapCount(), 2u);
    EXPECT_TRUE(input.inject(keyDown(0, 0, u"a")));
}

TEST_F(ShortcutCaptureTest, TheBridgeGoingAnswersAPendingCaptureAndRemovesItsTap) {
    const auto answers = startCapture();
    // Destroying the bridge has to answer the pending call, or the library would wait for it
    // forever. The voice tap goes as well, hence a tap count of 0.
    bridge.reset();
    deliverQueuedEvents();
    EXPECT_THAT(*answers, ElementsAre(MethodResponse::success(kCancelled)));
    EXPECT_EQ(input.tapCount(), 0u);
    EXPECT_FALSE(input.inject(keyDown(0, 0, u"a")));
}

TEST(ShortcutLabels, FollowTheLabelTables) {
    // The order of names is fixed by the label code, and Caps Lock adds nothing to it.
    EXPECT_EQ(modifierLabel(kControl | kOption | kShift | kCommand | kFunction), "Ctrl + Option + Shift + Command + Fn");
    EXPECT_EQ(modifierLabel(kCapsLock), "");
    EXPECT_EQ(keyLabel(36, u"\r"), "Return");
    // Characters are trimmed and upper-cased beyond ASCII; when only blanks remain, as in the next
    // check, the key number is used instead.
    EXPECT_EQ(keyLabel(0, u" é \n"), "É");
    EXPECT_EQ(keyLabel(71, u" "), "Key 71");
    // Key 62 is the right Control, so the Control bit in the mask is its own and is not repeated
    // as a prefix; Shift is kept.
    EXPECT_EQ(modifierKeyShortcutLabel(62, kControl | kShift), "Shift + 右 Ctrl");
    EXPECT_EQ(modifierKeyShortcutLabel(54, 0), "右 Command");
    EXPECT_EQ(modifierKeyShortcutLabel(57, kShift), "Shift + Key 57");
    EXPECT_EQ(shortcutLabel(0, 0), "鼠标左键");
    EXPECT_EQ(shortcutLabel(1, kOption), "Option + 鼠标右键");
    // Buttons count from 0 but are labelled from 1, so button 4 reads as 5.
    EXPECT_EQ(shortcutLabel(4, 0), "鼠标键 5");
}

}  // namespace
}  // namespace orvane::host::testing
