// The phone guide's callbacks and the keyboard extension's entries, reached
// as the launch actions reach them.
#include "tests/app/controller/dictation_scenario.h"

#include "app/controller/host/phone_hooks.h"
#include "app/services/store/local_store.h"
#include "base/qt/detach.h"

namespace orvane::app::testing {
namespace {

using channels::MethodResponse;

// Calls the phone hooks directly on a signed-in controller and checks the stored flags, the
// toasts, the selected tab and the recording. The fixture adds only helpers for reading results.
// The keyboard entries are detached instead of awaited, so their tests have to settle or wait for
// the recording before they look at the outcome. The final test needs no controller, as it checks
// only how names map to tools.
class PhoneHooksTest : public DictationRoadTest {
protected:
    // Takes the key without the "flutter." prefix that the stored name carries, as in
    // flutter.ohos_voice_setup_guide_seen.
    std::optional<bool> storedFlag(const char* key) {
        return preferences->boolean(kApplicationDomain, std::string("flutter.") + key);
    }
    // Gives nothing when no toast was shown, so comparing it with a text fails cleanly instead of
    // reading the back of an empty list.
    std::optional<std::string> lastToast() const {
        if (views.toasts().empty()) return std::nullopt;
        return views.toasts().back().text.toStdString();
    }
};

TEST_F(PhoneHooksTest, CompletingThePhoneGuideStoresBothFlagsThoughTheGuideIsNotShown) {
    startSignedIn();
    ASSERT_TRUE(state().setup.ohosFullExperienceConfirmed()) << "the desktop counts the full experience as confirmed";
    // Together with the line above, this establishes that the guide is not due, so the flags must
    // be stored by the call itself and not depend on the guide being open.
    ASSERT_FALSE(state().setup.needsOhosVoiceSetup());
    finish(home->phoneHooks().completeOhosVoiceSetupGuide());
    EXPECT_EQ(storedFlag("ohos_voice_setup_guide_completed"), true);
    EXPECT_EQ(storedFlag("ohos_voice_setup_guide_seen"), true);
    EXPECT_FALSE(state().setup.ohosVoiceSetupGuideDismissible());
}

TEST_F(PhoneHooksTest, TheInputMethodPickerSaysSoWhenItCannotOpen) {
    startSignedIn();
    // False, a null value and a failed call must all look the same to the user: the hook answers
    // false and shows one toast. Only a plain true counts as opened.
    const struct {
        const char* name;
        MethodResponse answer;
        bool shown;
    } cases[] = {
        {"answered true", MethodResponse::success(channels::Value(true)), true},
        {"answered false", MethodResponse::success(channels::Value(false)), false},
        {"no answer", MethodResponse::success(channels::Value()), false},
        {"a failing call", MethodResponse::failure({"picker", "no keyboard settings", {}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts pile up over the rounds, so each round compares with its own count: one more
        // after a failure, none after a success.
        const std::size_t toasts = views.toasts().size();
        host->inputMethod.script("showInputMethodPicker", c.answer);
        EXPECT_EQ(finish(home->phoneHooks().showInputMethodPicker()), c.shown);
        EXPECT_EQ(views.toasts().size(), toasts + (c.shown ? 0 : 1));
        if (!c.shown) {
            EXPECT_EQ(lastToast(), "无法打开输入法切换入口");
        }
    }
}

TEST_F(PhoneHooksTest, AnEntryWhileRecordingSwitchesToTheVoiceTabAndStartsNothing) {
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().dictation.recording());
    // Leaves the voice tab first, since otherwise the entry's switch back to it could not be seen.
    views.home()->actions.selectTab(ui::AppTab::mine);
    settle();
    // Counted while the first recording runs; the same number afterwards shows that the entry
    // opened no second stream.
    const std::size_t streams = startedStreams().size();

    base::detach(home->phoneHooks().openSpaceVoiceInputFromKeyboardExtension());
    settle();
    EXPECT_EQ(state().tab, ui::AppTab::voice);
    EXPECT_EQ(state().voicePrompt, "正在聆听...");
    EXPECT_TRUE(state().dictation.recording());
    EXPECT_EQ(startedStreams().size(), streams);
}

TEST_F(PhoneHooksTest, AToolEntryHandsAToolWithoutWorkflowToTheToolsOwnHandling) {
    startSignedIn();
    // The history has no workflow: its card's tap opens the records tab.
    base::detach(home->phoneHooks().openVoiceToolFromKeyboardExtension(ToolAction::history));
    settle();
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_EQ(state().tab, ui::AppTab::records);
    EXPECT_EQ(state().activeVoiceTool, std::nullopt);
}

TEST_F(PhoneHooksTest, AToolEntryRecordsWithTheToolActive) {
    startSignedIn();
    base::detach(home->phoneHooks().openVoiceToolFromKeyboardExtension(ToolAction::meetingMinutes));
    // Read right after the detach with nothing settled in between, so the prompt has to be set
    // before the entry first suspends.
    EXPECT_EQ(state().voicePrompt, "会议纪要模式，正在启动录音...");
    EXPECT_FALSE(state().dictation.recording()) << "the start waits for the next frame";
    waitFor([&] { return state().dictation.recording(); }, "the tool's recording");
    EXPECT_EQ(state().activeVoiceTool, ToolAction::meetingMinutes);
    EXPECT_EQ(state().tab, ui::AppTab::voice);
    EXPECT_FALSE(state().dictation.externalTargetMode());
}

TEST(KeyboardExtensionToolAction, OnlyTheTwelveNamesExactly) {
    using controller::keyboardExtensionToolAction;
    EXPECT_EQ(keyboardExtensionToolAction("meetingMinutes"), ToolAction::meetingMinutes);
    EXPECT_EQ(keyboardExtensionToolAction("roleCommandExpert"), ToolAction::roleCommandExpert);
    EXPECT_EQ(keyboardExtensionToolAction("translate"), ToolAction::translate);
    // Names are neither trimmed nor matched across letter case. "history" is refused too, although
    // ToolAction has a member of that name, so the mapping is a list of its own and not the whole
    // enumeration.
    for (const char* other : {"MeetingMinutes", " meetingMinutes", "voiceNote", "history", "allTools", ""})
        EXPECT_EQ(keyboardExtensionToolAction(other), std::nullopt) << other;
}

}  // namespace
}  // namespace orvane::app::testing
