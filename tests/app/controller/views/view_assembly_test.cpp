// What the pages draw from and what a tab change does: the UI state's
// derived fields, the in-app input's target memory, the history record left
// by the voice tab, and the two desktop settings.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::HomePage;
using controller::TextSelection;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The index makes the id, so records of one list need different indices. The provider and the
// other fields keep their defaults unless the test sets them.
DictationHistory historyRecord(int index, std::string output, std::string raw, base::Instant at) {
    DictationHistory record;
    record.id = "record-" + std::to_string(index);
    record.createdAt = at;
    record.outputText = std::move(output);
    record.rawText = std::move(raw);
    return record;
}

class ViewAssemblyTest : public ControllerScenario {
protected:
    // Consent, the finished guide, the accessibility grant and the session are all in place before
    // the controller starts, so that it comes up in the shell and not on an earlier page. The wait
    // covers the session too, since the page alone does not show that the account is loaded.
    void startSignedInShell() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        storeDemoSession();
        startController();
        waitFor([&] { return views.home() && views.home()->page == HomePage::shell && state().account.session(); },
                "the shell");
        settle();
    }

    // These go back to views.home() on each call, so a check made after pumpFrame sees what the
    // views were last given, whereas state() reads the controller's own state.
    const ui::AppUiState& ui() const { return views.home()->state; }
    ui::TextEditingModel& input() const { return *views.home()->state.inputController; }
    ui::FocusHandle& focus() const { return *views.home()->state.inputFocusNode; }
    std::vector<DictationHistory> storedHistory() { return run(store->loadHistory()); }

    // Takes the path of a user's tap and then draws a frame. Tests that call
    // home->assembly().selectTab directly change the tab without that frame.
    void selectTab(ui::AppTab tab) {
        views.home()->actions.selectTab(tab);
        views.pumpFrame();
    }
};

TEST_F(ViewAssemblyTest, RecentHistoryTextsSkipEmptyRecordsAndKeepThirty) {
    std::vector<DictationHistory> records;
    for (int i = 0; i < 40; ++i) {
        // Records 3, 11, 19, 27 and 35 hold nothing but spaces. That leaves 35 usable records,
        // more than the thirty that are kept, so both the skipping and the limit come into play.
        const bool empty = i % 8 == 3;  // five of the forty
        // The spaces around the text show that it is trimmed, and each record is a minute older
        // than the one before, so index order is newest first.
        records.push_back(historyRecord(i, empty ? "  " : " 输出" + std::to_string(i) + " ", "",
                                        clock.now() - std::chrono::minutes(i)));
    }
    run(store->saveHistory(records));
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    const QStringList texts = home->assembly().keyboardUiState().recentHistoryTexts;
    ASSERT_EQ(texts.size(), 30);
    EXPECT_EQ(texts[0], QStringLiteral("输出0"));
    EXPECT_EQ(texts[3], QStringLiteral("输出4")) << "record 3 is empty and skipped";
    EXPECT_EQ(texts[29], QStringLiteral("输出33")) << "records 3, 11, 19 and 27 skipped before it";
}

TEST_F(ViewAssemblyTest, PreviewLineAndInputHint) {
    startSignedInShell();
    controller::TargetInput& target = home->targetInput();
    target.setVoicePrompt("  正在准备  ");
    views.pumpFrame();
    EXPECT_EQ(ui().keyboard.voicePreviewText, QStringLiteral("正在准备")) << "idle, no result: the prompt";
    EXPECT_FALSE(ui().keyboard.voiceStatusIsError);
    // The prompt's kind sets the error flag: the call above gave none and left it false.
    target.setVoicePrompt("出错了", controller::PromptKind::error);
    views.pumpFrame();
    EXPECT_EQ(ui().keyboard.voicePreviewText, QStringLiteral("出错了"));
    EXPECT_TRUE(ui().keyboard.voiceStatusIsError);
    EXPECT_EQ(ui().inputHintText,
              QStringLiteral("示例：那个，明天下午三点，不对，是后天下午三点，咱们开个会，我稍后把地址发给你。"));

    // Two spaces would be nothing after trimming, so this shows that the flag is taken from the
    // untrimmed text.
    input().setText(QStringLiteral("  "));
    views.pumpFrame();
    EXPECT_TRUE(ui().keyboard.hasIdleInputText) << "spaces count while idle";
}

TEST_F(ViewAssemblyTest, SelectingTheVoiceTabStartsAFreshSessionAndAsksForTheFocusAfterTheFrame) {
    startSignedInShell();
    selectTab(ui::AppTab::voice);
    ASSERT_EQ(ui().tab, ui::AppTab::voice);
    // selectTab has already drawn a frame, so the request made for after the frame is visible
    // here.
    EXPECT_TRUE(focus().wantsFocus());
    // Leaves a text and an error prompt behind, so that selecting the same tab again has something
    // to clear.
    input().setText(QStringLiteral("上一段"));
    home->targetInput().setVoicePrompt("旧的提示", controller::PromptKind::error);
    selectTab(ui::AppTab::voice);
    EXPECT_EQ(input().text(), QString()) << "even when the voice tab already shows";
    EXPECT_EQ(ui().keyboard.voicePreviewText, QString());
    EXPECT_FALSE(ui().keyboard.voiceStatusIsError);
}

TEST_F(ViewAssemblyTest, LeavingTheVoiceTabRecordsTheInputOnceInOrderAndAlsoAfterDispose) {
    startSignedInShell();
    // The counts below are relative to this one, so the test does not depend on what the store
    // held after the start.
    const std::size_t before = storedHistory().size();
    selectTab(ui::AppTab::voice);
    input().setText(QStringLiteral(" 第一段 "));
    selectTab(ui::AppTab::tools);
    selectTab(ui::AppTab::records);  // leaving a non-voice tab records nothing
    home->assembly().selectTab(ui::AppTab::voice);
    // The earlier input had spaces around it and this one has none. They count as the same text,
    // so the comparison is made on trimmed text.
    input().setText(QStringLiteral("第一段"));
    selectTab(ui::AppTab::mine);  // the same text again: not recorded twice
    // Without this step the second record could be given the same id as the first.
    advance(1s, 1s);  // a record's id is its creation time
    home->assembly().selectTab(ui::AppTab::voice);
    input().setText(QStringLiteral("第二段"));
    selectTab(ui::AppTab::tools);
    // The voice tab was left three times with text in it, but the repeated text adds nothing, so
    // two records are expected, with the newest first.
    waitFor([&] { return storedHistory().size() == before + 2; }, "the two writes");
    const std::vector<DictationHistory> stored = storedHistory();
    EXPECT_EQ(stored[0].outputText, "第二段");
    EXPECT_EQ(stored[1].outputText, "第一段");
    EXPECT_EQ(stored[0].provider, "app-voice-input");
    EXPECT_EQ(stored[0].profileName, "语音输入");
    EXPECT_EQ(stored[0].language, "zh");
    EXPECT_EQ(stored[0].rawText, "");
    EXPECT_EQ(state().history.front().outputText, "第二段");

    advance(1s, 1s);
    home->assembly().selectTab(ui::AppTab::voice);
    input().setText(QStringLiteral("第三段"));
    // Nothing is awaited between the tab change and dispose, so the write can still be under way
    // when the controller goes. settle then gives it time to land.
    home->assembly().selectTab(ui::AppTab::tools);
    home->dispose();
    settle();
    EXPECT_EQ(storedHistory().front().outputText, "第三段") << "the write outlives dispose";
}

TEST_F(ViewAssemblyTest, AVoiceToolInForceLeavesTheInputUnrecorded) {
    startSignedInShell();
    views.home()->actions.openTool(ToolAction::meetingMinutes);
    settle();
    views.pumpFrame();
    // Confirms that the tool is in force before the tab changes; otherwise an unchanged history
    // would prove nothing about tools.
    EXPECT_EQ(ui().keyboard.activeToolTitle, QStringLiteral("会议纪要"));
    const std::size_t before = storedHistory().size();
    selectTab(ui::AppTab::voice);
    input().setText(QStringLiteral("工具的输入"));
    selectTab(ui::AppTab::tools);
    // Gives a write time to land, so that the unchanged count below means none was made.
    settle();
    EXPECT_EQ(storedHistory().size(), before);
    EXPECT_EQ(state().lastRecordedVoiceInputText, "");
}

TEST_F(ViewAssemblyTest, HomeAndRecordsReadTheHistoryNowAndAgainAfter350Ms) {
    startSignedInShell();
    selectTab(ui::AppTab::records);
    settle();
    // Written straight to the store after the first read has settled, so nothing but a second read
    // can bring it into the state.
    run(store->saveHistory({historyRecord(1, "后来写入的", "", clock.now())}));
    // 349 ms leave the list empty and one more makes 350, which pins the delay to the millisecond.
    advance(349ms, 349ms);
    EXPECT_TRUE(state().history.empty());
    advance(1ms, 1ms);
    settle();
    ASSERT_EQ(state().history.size(), 1u);

    selectTab(ui::AppTab::home);
    settle();
    // The store is now empty while the state still holds one record. 400 ms go past the 350 ms
    // delay, so a second read would have emptied the state as well.
    run(store->saveHistory({}));
    selectTab(ui::AppTab::tools);  // moved on: the second read is skipped
    advance(400ms, 50ms);
    EXPECT_EQ(state().history.size(), 1u);
}

// The application's own voice-input entry and the service's record of the
// same dictation collapse to the service's, and the store keeps the result.
TEST_F(ViewAssemblyTest, TheHistoryReadCollapsesAVoiceInputTwiceAndSavesIt) {
    startSignedInShell();
    // The two entries are 4 s apart and their texts match once trimmed. The third has another text
    // and is an hour older, so it stays: three go in and two come out.
    DictationHistory own = historyRecord(1, "明天开会", "", clock.now());
    own.provider = "app-voice-input";
    DictationHistory service = historyRecord(2, " 明天开会 ", "", clock.now() - 4s);
    service.provider = "cloud";
    run(store->saveHistory({own, service, historyRecord(3, "别的", "", clock.now() - 1h)}));
    selectTab(ui::AppTab::records);
    settle();
    ASSERT_EQ(state().history.size(), 2u);
    // The service's record wins although the application's own is newer.
    EXPECT_EQ(state().history[0].provider, "cloud");
    EXPECT_EQ(storedHistory().size(), 2u);
}

TEST_F(ViewAssemblyTest, AppearanceModeShowsAtOnceAndIsStoredOnlyAsOneOfThreeExactNames) {
    startSignedInShell();
    const auto setMode = [&](const char* mode) {
        views.home()->actions.setDesktopAppearanceMode(QString::fromUtf8(mode));
        settle();
    };
    setMode("dark");
    EXPECT_EQ(views.themeMode(), ui::ThemeMode::dark);
    EXPECT_EQ(run(store->loadSettings()).desktopAppearanceMode, "dark");
    EXPECT_EQ(state().settings.desktopAppearanceMode, "dark");
    // The capital letter makes this an unknown name. It falls back to system, and the fallback is
    // what gets stored, not the text that was given.
    setMode("Light");
    EXPECT_EQ(views.themeMode(), ui::ThemeMode::system);
    EXPECT_EQ(run(store->loadSettings()).desktopAppearanceMode, "system");

    views.home()->actions.setDesktopInputMethodEnabled(false);
    settle();
    EXPECT_FALSE(run(store->loadSettings()).desktopInputMethodEnabled);
    EXPECT_FALSE(ui().settings.desktopInputMethodEnabled);
    EXPECT_EQ(host->count("setInputPreference"), 0) << "the host is not told";
}

// `name` becomes the last part of the test's name, through the generator passed to the
// instantiation below.
struct SelectionCase {
    const char* name;
    std::optional<TextSelection> given;
    TextSelection expected;
};

class NormalizedSelectionTest : public ViewAssemblyTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(NormalizedSelectionTest, AgainstTheInputText) {
    startSignedInShell();
    input().setText(QStringLiteral("你好世界"));  // four UTF-16 units
    const TextSelection got = home->targetInput().normalizedTargetSelection(GetParam().given);
    EXPECT_EQ(got.base, GetParam().expected.base);
    EXPECT_EQ(got.extent, GetParam().expected.extent);
}

// The input has length 4. A missing selection or one with a negative end becomes a cursor at the
// end, 4. In {9, 2} the base is cut to 4 and the extent stays 2, so a backward selection keeps its
// direction. Names may hold just letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedSelectionTest,
    ::testing::Values(SelectionCase{"missing", std::nullopt, TextSelection::collapsed(4)},
                      SelectionCase{"negative_end", TextSelection{1, -1}, TextSelection::collapsed(4)},
                      SelectionCase{"beyond_text", TextSelection{9, 2}, TextSelection{4, 2}},
                      SelectionCase{"inside", TextSelection{1, 3}, TextSelection{1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewAssemblyTest, TheInputRemembersWhereADictationGoes) {
    startSignedInShell();
    controller::TargetInput& target = home->targetInput();
    input().setText(QStringLiteral("abcdef"));
    target.rememberRecordingInputTarget();
    EXPECT_FALSE(state().dictation.recordingForTargetInput()) << "never focused, nothing remembered";
    EXPECT_FALSE(state().dictation.recordingTargetSelection().has_value());

    // The focus has to come before the selection, because a selection is remembered when it
    // changes while the input is focused.
    focus().setHasFocus(true);
    input().setSelection(TextSelection{2, 4});
    EXPECT_TRUE(state().hasRememberedTargetSelection);
    focus().setHasFocus(false);
    input().setSelection(TextSelection{0, 0});  // not focused: not remembered
    // The remembered range 2 to 4 survives both the loss of focus and the later move to 0, so a
    // dictation still goes where the user last worked.
    target.rememberRecordingInputTarget();
    EXPECT_TRUE(state().dictation.recordingForTargetInput());
    ASSERT_TRUE(state().dictation.recordingTargetSelection().has_value());
    EXPECT_EQ(state().dictation.recordingTargetSelection()->base, 2);
    EXPECT_EQ(state().dictation.recordingTargetSelection()->extent, 4);

    selectTab(ui::AppTab::tools);  // leaving the input clears the memory
    // The call decides afresh each time: the flag was true from the call above and now turns
    // false, as there is no memory left.
    target.rememberRecordingInputTarget();
    EXPECT_FALSE(state().dictation.recordingForTargetInput());
}

}  // namespace
}  // namespace orvane::app::testing
