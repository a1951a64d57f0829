// The tools and roles as the user opens them: what each of the 24 actions
// does, the pickers and the role detail sheet, role prompts, the desktop role
// switch, the text tools, the translation target and the example hint.
#include "tests/app/controller/dictation_scenario.h"

#include "app/controller/tools/tool_workflow.h"
#include "app/role_tool_spec.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

// Expected texts of the reading examples, compared by position: the tests take index 2 first, then
// 0, then 1. A change of order here breaks the rotation test even when the texts stay the same.
constexpr const char* kReadingExamples[] = {
    "明天下午三点开会，我稍后把地址发给你。",
    "今天的重点是确认需求、排查风险，并把后续计划同步给团队。",
    "请帮我整理一下刚才的内容，提取重点和待办事项。",
};
// Same layout as the reading examples, but a separate list. The table compares the entry at index
// 2, so the order counts here as well.
constexpr const char* kPronunciationExamples[] = {
    "The quick brown fox jumps over the lazy dog.",
    "AI voice input makes daily communication easier.",
    "请清晰、自然地读出这句话，注意停顿和语速。",
};

// The wall clock at a whole millisecond count whose remainder by 3 is `index`.
base::Instant wallTimeForExample(int index) {
    // The digits of the base add up to 27, so it divides by 3. Another base must keep that
    // property, or `index` would no longer be the remainder.
    const std::int64_t base = 1772323200000;  // 2026-03-01, a multiple of 3
    // Adding 3000 leaves the remainder alone because 3000 also divides by 3. Index 2 gives
    // 1772323203002, which leaves 2. The index has to stay within 0 to 2 to be the remainder
    // itself.
    return base::Instant::fromMillisecondsSinceEpoch(base + 3000 + index);
}

// Dereferences the lookup result without a check, so pass an action that has a role spec. The
// reference refers to the looked-up spec itself, not to a copy, which lets the desktop switch test
// hand its address to selectDesktopRole.
const RoleToolSpec& role(ToolAction action) { return *roleToolSpecFor(action); }

// Shared base of the tool tests. Its helpers drive the callbacks the page holds and then compare
// the controller's state(), the page's own copy in views.home()->state and the recorded toasts.
class VoiceToolsTest : public DictationRoadTest {
public:
    // Signs in and then has the six views that tools can open answered as dismissed. Tests that
    // answer a sheet themselves begin with startSignedIn or launch instead, because the sheet has
    // to stay open until they close it.
    void startTools() {
        startSignedIn();
        for (ViewKind kind : {ViewKind::toolPickerSheet, ViewKind::rolePickerSheet, ViewKind::roleDetailSheet,
                              ViewKind::dictionarySheet, ViewKind::recordSearchPage, ViewKind::translationTargetDialog})
            views.answerDismissed(kind);
    }
    // Goes through the page's callback as a tap would. settle lets the started work finish, and
    // the frame after it brings the page's copy of the state up to date. Without that frame,
    // checks on views.home()->state could still read the earlier build.
    void openTool(ToolAction action) {
        views.home()->actions.openTool(action);
        settle();
        views.pumpFrame();
    }
    // The in-app input as the page holds it.
    ui::TextEditingModel& input() const { return *views.home()->state.inputController; }
    // An empty list gives a null QString, so callers can use startsWith or compare the text
    // without first asking whether a toast was shown.
    QString lastToast() const { return views.toasts().empty() ? QString() : views.toasts().back().text; }
    // Returns the newest request by value, so the result can be kept after the sheet closes. The
    // request also carries the save and reset callbacks that the prompt tests run.
    controller::RoleDetailSheetRequest roleDetail() const { return views.newest<controller::RoleDetailSheetRequest>(); }
    // A prepared voice tool: voice tab, the prompt and toast, the input emptied.
    void expectPrepared(std::optional<ToolAction> active, const std::string& prompt) {
        // With nullopt as the expected tool, the same check covers a tool that was switched off
        // and the voice note, which prepares the page without an active tool.
        EXPECT_EQ(state().activeVoiceTool, active);
        EXPECT_EQ(state().tab, ui::AppTab::voice);
        EXPECT_EQ(state().keyboardPage, ui::KeyboardPage::letters);
        EXPECT_EQ(state().voicePrompt, prompt);
        EXPECT_FALSE(state().voicePromptIsError);
        EXPECT_EQ(lastToast().toStdString(), prompt);
        // This proves something just when there was text before the tool was opened, which is why
        // the table test and the text tool test fill the input first.
        EXPECT_TRUE(state().inputController.text().isEmpty()) << "a fresh session empties the input";
        EXPECT_FALSE(state().dictation.externalTargetMode());
    }
};

// One row of the table: the action to open and the check to run on the fixture afterwards.
// std::function is needed because the helper functions below return lambdas that capture their
// expected values, which a plain function pointer cannot hold.
struct ToolRow {
    ToolAction action;
    std::function<void(VoiceToolsTest&)> check;
};

// Takes its helpers from VoiceToolsTest and its row from WithParamInterface, so a check receives
// the whole fixture as a VoiceToolsTest reference.
class ToolActionTableTest : public VoiceToolsTest, public ::testing::WithParamInterface<ToolRow> {};

// The order matters: the clock and the old text are in place before the tool opens, since a
// practice tool picks its example from the time of opening and a prepared tool has to clear text
// that is really there.
TEST_P(ToolActionTableTest, EachActionHasItsEffect) {
    startTools();
    // Remainder 2 selects the last of three examples. The practice rows expect that entry, so this
    // index and theirs must change together.
    clock.setWallTime(wallTimeForExample(2));
    input().setText(QStringLiteral("旧的输入"));
    openTool(GetParam().action);
    GetParam().check(*this);
}

// For actions that just move to a tab. The check on the active tool makes sure that such a move
// does not start a voice tool on the side.
std::function<void(VoiceToolsTest&)> opensTab(ui::AppTab tab) {
    return [tab](VoiceToolsTest& t) {
        EXPECT_EQ(t.state().tab, tab);
        EXPECT_FALSE(t.state().activeVoiceTool.has_value());
    };
}
// The second count is over views of every kind. A picker dismissed without a choice must therefore
// not lead on to a detail sheet.
std::function<void(VoiceToolsTest&)> presents(ViewKind kind) {
    return [kind](VoiceToolsTest& t) {
        EXPECT_EQ(t.views.presentedCount(kind), 1);
        EXPECT_EQ(t.views.presented().size(), 1u) << "nothing else opened";
    };
}
// An empty mode stands for a search without a mode filter, a set one for the expected mode name.
// The lambda copies the two pointers, which stay valid because the rows pass string literals.
std::function<void(VoiceToolsTest&)> searchPage(const char* title, std::optional<const char*> mode) {
    return [=](VoiceToolsTest& t) {
        // A failed ASSERT leaves just this lambda, and it does so before newest is asked for a
        // request that was not made.
        ASSERT_EQ(t.views.presentedCount(ViewKind::recordSearchPage), 1);
        const auto page = t.views.newest<controller::RecordSearchPageRequest>();
        EXPECT_EQ(page.title, title);
        EXPECT_EQ(page.mode.has_value(), mode.has_value());
        if (mode) {
            // The comparison before this one does not stop the check on failure, so page.mode can
            // still be empty here. value_or then supplies dictate and the names are compared,
            // where value() would throw.
            EXPECT_EQ(workModeName(page.mode.value_or(WorkMode::dictate)), *mode);
        }
    };
}
// The expected prompt is looked up when the check runs, with the state as the tool left it. The
// test of switching text tools spells out the literal wording for translate, summary and meeting
// minutes.
std::function<void(VoiceToolsTest&)> textToolOn(ToolAction action) {
    return [action](VoiceToolsTest& t) {
        t.expectPrepared(action, controller::toolWorkflow(action, t.state())->activationHint);
    };
}
// Roles take their prompt straight from the role spec instead of from a workflow, so no state is
// needed to know the expected text.
std::function<void(VoiceToolsTest&)> roleOn(ToolAction action) {
    return [action](VoiceToolsTest& t) { t.expectPrepared(action, std::string(role(action).activationHint)); };
}
// Practice tools do not go through expectPrepared because their prompt and toast differ: for 跟读练习
// the prompt is "跟读练习 已准备好，按示例朗读", while the toast stops after 已准备好. The example must show up in
// three places: the hint, the practice text and the page's input hint.
std::function<void(VoiceToolsTest&)> practice(ToolAction action, const char* label, const char* example) {
    return [=](VoiceToolsTest& t) {
        EXPECT_EQ(t.state().activeVoiceTool, action);
        EXPECT_EQ(t.state().tab, ui::AppTab::voice);
        EXPECT_EQ(t.state().voiceToolHint, example) << "the example at now-in-ms mod 3";
        EXPECT_EQ(t.state().practiceText, example);
        EXPECT_EQ(t.state().voicePrompt, std::string(label) + " 已准备好，按示例朗读");
        EXPECT_EQ(t.lastToast().toStdString(), std::string(label) + " 已准备好");
        EXPECT_TRUE(t.state().inputController.text().isEmpty());
        EXPECT_EQ(t.views.home()->state.inputHintText, QString::fromUtf8(example));
    };
}

// The rows cover 24 actions: 16 tools and 8 roles. They are not compared with kToolActionCount, so
// a new action needs a row added by hand. The last argument names the tests after the action, and
// googletest requires those names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllActions, ToolActionTableTest,
    ::testing::Values(
        ToolRow{ToolAction::allTools, opensTab(ui::AppTab::tools)},
        ToolRow{ToolAction::toolFilter, presents(ViewKind::toolPickerSheet)},
        ToolRow{ToolAction::roles, presents(ViewKind::rolePickerSheet)},
        ToolRow{ToolAction::translate, textToolOn(ToolAction::translate)},
        ToolRow{ToolAction::simultaneousInterpretation, textToolOn(ToolAction::simultaneousInterpretation)},
        ToolRow{ToolAction::voiceNote,
                [](VoiceToolsTest& t) { t.expectPrepared(std::nullopt, "已打开语音速记，点击麦克风开始，再次点击结束"); }},
        ToolRow{ToolAction::meetingMinutes, textToolOn(ToolAction::meetingMinutes)},
        ToolRow{ToolAction::todoExtraction, textToolOn(ToolAction::todoExtraction)},
        ToolRow{ToolAction::summary, textToolOn(ToolAction::summary)},
        ToolRow{ToolAction::history, opensTab(ui::AppTab::records)},
        ToolRow{ToolAction::searchRecords, searchPage("搜索记录", std::nullopt)},
        ToolRow{ToolAction::phrases,
                [](VoiceToolsTest& t) {
                    // Phrases also lands on the voice tab but on its own keyboard page, so
                    // expectPrepared, which wants the letters page, does not fit. The return tab
                    // is checked as home, not as the voice tab now showing.
                    EXPECT_EQ(t.state().tab, ui::AppTab::voice);
                    EXPECT_EQ(t.state().keyboardPage, ui::KeyboardPage::phrases);
                    EXPECT_EQ(t.state().padMode, ui::MobilePadMode::full);
                    EXPECT_EQ(t.state().phraseReturnTab, ui::AppTab::home);
                }},
        ToolRow{ToolAction::readingPractice, practice(ToolAction::readingPractice, "跟读练习", kReadingExamples[2])},
        ToolRow{ToolAction::pronunciationAssessment,
                practice(ToolAction::pronunciationAssessment, "发音评测", kPronunciationExamples[2])},
        ToolRow{ToolAction::vocabulary, presents(ViewKind::dictionarySheet)},
        ToolRow{ToolAction::translationHistory, searchPage("翻译记录", "translate")},
        ToolRow{ToolAction::roleWarmReply, roleOn(ToolAction::roleWarmReply)},
        ToolRow{ToolAction::roleCustomerService, roleOn(ToolAction::roleCustomerService)},
        ToolRow{ToolAction::roleMoments, roleOn(ToolAction::roleMoments)},
        ToolRow{ToolAction::roleXiaohongshu, roleOn(ToolAction::roleXiaohongshu)},
        ToolRow{ToolAction::roleEmail, roleOn(ToolAction::roleEmail)},
        ToolRow{ToolAction::roleWorkReport, roleOn(ToolAction::roleWorkReport)},
        ToolRow{ToolAction::roleVideoScript, roleOn(ToolAction::roleVideoScript)},
        ToolRow{ToolAction::roleCommandExpert, roleOn(ToolAction::roleCommandExpert)}),
    [](const auto& info) { return std::string(toolActionName(info.param.action)); });

TEST_F(VoiceToolsTest, EveryActionIsRefusedWhileRecording) {
    startTools();
    views.home()->keyboardActions.startRecording();
    // Starting is asynchronous. Opening tools before the recording is on would test the ordinary
    // path instead of the refusal.
    waitFor([&] { return state().dictation.recording(); }, "the recording");
    const std::size_t toastsBefore = views.toasts().size();
    const ui::AppTab tab = state().tab;
    // The cast relies on the actions being numbered from 0 to kToolActionCount - 1 without gaps.
    for (std::size_t i = 0; i < kToolActionCount; ++i) views.home()->actions.openTool(static_cast<ToolAction>(i));
    // The keyboard has its own openTool callback, and it must be refused in the same way. It
    // accounts for the extra 1 in the toast count.
    views.home()->keyboardActions.openTool(ToolAction::translate);
    settle();
    views.pumpFrame();
    // One toast per refused call: with 24 actions that makes 25 more than before. Repeated
    // refusals are thus not merged into one toast.
    ASSERT_EQ(views.toasts().size(), toastsBefore + kToolActionCount + 1);
    for (std::size_t i = toastsBefore; i < views.toasts().size(); ++i)
        EXPECT_EQ(views.toasts()[i].text, QStringLiteral("请先结束当前录音"));
    EXPECT_TRUE(views.presented().empty());
    EXPECT_FALSE(state().activeVoiceTool.has_value());
    EXPECT_EQ(state().tab, tab);
    views.home()->keyboardActions.cancelRecording();
    // Waits for processing to end as well as recording, so the test does not finish in the middle
    // of the cancel.
    waitFor([&] { return !state().dictation.recording() && !state().dictation.processing(); }, "the cancel");
}

// A role picked in the tool picker opens its detail sheet one frame later;
// enabling it there starts the role.
TEST_F(VoiceToolsTest, ARolePickedInTheToolPickerOpensItsDetailOneFrameLater) {
    // startSignedIn, not startTools, since the picker and the detail sheet must stay open until
    // the test answers them.
    startSignedIn();
    views.home()->actions.openTool(ToolAction::toolFilter);
    settle();
    ASSERT_TRUE(views.close(controller::ToolPickerSheetAnswer{.action = ToolAction::roleEmail}));
    pumpUntil([] { return false; }, 0.0, std::chrono::milliseconds(60));  // the loop turns, no frame is drawn
    EXPECT_EQ(views.presentedCount(ViewKind::roleDetailSheet), 0) << "not before the next frame";
    EXPECT_FALSE(state().activeVoiceTool.has_value()) << "the role itself is not started";
    views.pumpFrame();
    // Fatal on failure, because roleDetail() below reads the newest request of this kind.
    ASSERT_EQ(views.presentedCount(ViewKind::roleDetailSheet), 1);
    const controller::RoleDetailSheetRequest detail = roleDetail();
    EXPECT_EQ(detail.role, ToolAction::roleEmail);
    EXPECT_EQ(detail.prompt, role(ToolAction::roleEmail).prompt);
    EXPECT_FALSE(detail.hasOverride);

    // The detail sheet is the step that turns the role on. Until it answers with enableRole,
    // picking the role has changed nothing.
    ASSERT_TRUE(views.close(controller::RoleDetailSheetAnswer{.enableRole = true}));
    settle();
    views.pumpFrame();
    expectPrepared(ToolAction::roleEmail, std::string(role(ToolAction::roleEmail).activationHint));
    EXPECT_EQ(views.home()->state.keyboard.activeToolTitle, QStringLiteral("邮件助理"));

    // Chosen again, the role stays on and shows its hint again.
    const std::size_t toastsBefore = views.toasts().size();
    // Roles differ from text tools here: opening translate a second time switches it off, opening
    // a role a second time does not.
    openTool(ToolAction::roleEmail);
    EXPECT_EQ(state().activeVoiceTool, ToolAction::roleEmail);
    EXPECT_EQ(views.toasts().size(), toastsBefore + 1);
    EXPECT_EQ(lastToast().toStdString(), role(ToolAction::roleEmail).activationHint);
}

// Shows the two ways out of the tool picker: a plain tool such as summary starts at once, while a
// role goes through its detail sheet first. The answers are set before the picker opens.
TEST_F(VoiceToolsTest, APickerThatPicksAToolRunsItAndTheRolePickerOpensTheDetail) {
    startSignedIn();
    views.answerWith(controller::ToolPickerSheetAnswer{.action = ToolAction::summary});
    openTool(ToolAction::toolFilter);
    EXPECT_EQ(state().activeVoiceTool, ToolAction::summary);
    EXPECT_EQ(views.presentedCount(ViewKind::roleDetailSheet), 0);

    views.answerWith(controller::RolePickerSheetAnswer{.role = ToolAction::roleMoments});
    // The role picker answers with a role and the detail sheet that follows is dismissed, so both
    // answers must be ready before the one openTool call below.
    views.answerDismissed(ViewKind::roleDetailSheet);
    openTool(ToolAction::roles);
    ASSERT_EQ(views.presentedCount(ViewKind::roleDetailSheet), 1);
    EXPECT_EQ(roleDetail().role, ToolAction::roleMoments);
    EXPECT_EQ(state().activeVoiceTool, ToolAction::summary) << "a dismissed detail sheet enables nothing";
}

// What the role detail sheet's save and reset do, and what a role then sends.
struct PromptCase {
    // Becomes part of the test name, hence the underscores in place of spaces.
    const char* name;
    std::optional<std::string> stored;  // the override stored before the start
    std::optional<std::string> saved;   // none: reset instead of saving
    // Compared with the result of save. For a reset there is no such result, but the field still
    // decides whether the page's overrides are expected to have changed.
    bool accepted;
    const char* toast;
    bool toastIsError;
    // none means no entry at all, neither in the state nor in the store.
    std::optional<std::string> storedAfter;
    // When this is true, storedAfter must be set, since the expected command is then read from it.
    bool hasOverrideAfter;
};

class RolePromptTest : public VoiceToolsTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RolePromptTest, SaveAndResetFollowTheRules) {
    const PromptCase& c = GetParam();
    const RoleToolSpec& email = role(ToolAction::roleEmail);
    // Preparing and launching are separate steps so that the override is in the store before the
    // controller starts.
    prepareSignedIn();
    if (c.stored) run(store->saveRolePromptOverride("roleEmail", *c.stored));
    launch();
    views.home()->actions.showRoleDetail(email);
    settle();
    ASSERT_EQ(views.openCount(ViewKind::roleDetailSheet), 1);
    // A stored override of spaces exists but does not count: "   " trims to nothing and gives
    // false, "旧的提示" gives true.
    const bool storedCounts = c.stored && !QString::fromStdString(*c.stored).trimmed().isEmpty();
    EXPECT_EQ(roleDetail().hasOverride, storedCounts);
    // A copy, taken before save or reset, so that it can be compared with the page's overrides
    // afterwards.
    const auto shownBefore = views.home()->state.rolePromptOverrides;

    if (c.saved) {
        const bool answer = finish(roleDetail().save(*c.saved));
        EXPECT_EQ(answer, c.accepted);
    } else {
        finish(roleDetail().reset());
    }
    EXPECT_EQ(lastToast().toStdString(), c.toast);
    EXPECT_EQ(views.toasts().back().isError, c.toastIsError);
    EXPECT_EQ(home->rolePrompts().hasRolePromptOverride(email), c.hasOverrideAfter);
    const auto stored = state().rolePromptOverrides.find("roleEmail");
    // Turned into an optional so that an absent entry and an entry with an empty text are told
    // apart.
    EXPECT_EQ(stored == state().rolePromptOverrides.end() ? std::nullopt : std::optional<std::string>(stored->second),
              c.storedAfter);
    // Reads the store directly, since the state could be right while the stored prompt was left as
    // it was.
    EXPECT_EQ(run(store->loadRolePromptOverride("roleEmail")), c.storedAfter);
    views.pumpFrame();
    // value() gives an empty string for an absent key, so an expected none is compared as "".
    EXPECT_EQ(views.home()->state.rolePromptOverrides.value("roleEmail").toStdString(),
              c.storedAfter.value_or(""));
    if (c.accepted) {
        EXPECT_NE(shownBefore, views.home()->state.rolePromptOverrides) << "an earlier build keeps its own copy";
    }
    // An override that counts is sent trimmed; otherwise the built-in prompt is sent. For the
    // first row that is "写得简短一些", for a reset the email prompt from the spec.
    const std::string expectedCommand =
        c.hasOverrideAfter ? QString::fromStdString(*c.storedAfter).trimmed().toStdString() : std::string(email.prompt);
    EXPECT_EQ(home->rolePrompts().roleCommandFor(email), expectedCommand);
    // The workflow has to carry the same command as roleCommandFor, so that a dictation with this
    // role uses the prompt the sheet shows as saved.
    EXPECT_EQ(home->tools().toolWorkflow(ToolAction::roleEmail)->command, expectedCommand);
    views.close(ViewKind::roleDetailSheet, std::nullopt);
}

// A std::string, so that the table below can join it with literals using +. It is defined above
// the table that uses it.
const std::string kBuiltInEmailPrompt(roleToolSpecFor(ToolAction::roleEmail)->prompt);

// The third row trims to the built-in prompt itself, so saving it removes the override instead of
// storing a copy. The second is refused and leaves the old prompt in force, with an error toast.
INSTANTIATE_TEST_SUITE_P(
    Prompts, RolePromptTest,
    ::testing::Values(
        PromptCase{"own_prompt_is_stored_trimmed", std::nullopt, "  写得简短一些  ", true, "已保存提示词", false,
                   "写得简短一些", true},
        PromptCase{"blank_is_refused_and_keeps_the_override", "旧的提示", "   ", false, "提示词不能为空", true,
                   "旧的提示", true},
        PromptCase{"the_built_in_prompt_with_spaces_removes_the_override", "旧的提示",
                   "  " + kBuiltInEmailPrompt + "\n", true, "已恢复默认提示词", false, std::nullopt, false},
        PromptCase{"reset_removes_the_override", "旧的提示", std::nullopt, true, "已恢复默认提示词", false, std::nullopt,
                   false},
        PromptCase{"an_override_of_spaces_counts_as_none_until_replaced", "   ", "新的提示", true, "已保存提示词",
                   false, "新的提示", true}),
    [](const auto& info) { return std::string(info.param.name); });

// No sheet is opened here: a blank override found at the start must already be ignored when the
// command is built.
TEST_F(VoiceToolsTest, AnOverrideOfSpacesSendsTheBuiltInPrompt) {
    prepareSignedIn();
    run(store->saveRolePromptOverride("roleEmail", "   "));
    launch();
    EXPECT_FALSE(home->rolePrompts().hasRolePromptOverride(role(ToolAction::roleEmail)));
    EXPECT_EQ(home->tools().toolWorkflow(ToolAction::roleEmail)->command, role(ToolAction::roleEmail).prompt);
}

// The desktop role switch: no fresh session, no toast, no tab change; refused
// while a dictation is processed.
TEST_F(VoiceToolsTest, TheDesktopRoleSwitchSetsOrClearsTheRoleWhileIdleOnly) {
    prepareSignedIn();
    failTheStandbyOpening();
    // The 700 ms pause before the final message keeps the dictation in processing long enough to
    // try the role switch in that phase.
    service.scriptStream({.afterFinish = std::vector{
                              tools::StreamStep::pause(700ms),
                              tools::StreamStep::send(
                                  {{"type", "final"}, {"raw_transcript", kTranscript}, {"output_text", kTranscript}}),
                              tools::StreamStep::close()}});
    launch();
    // openTool would empty this text. The desktop switch has to leave it alone, as the check after
    // the first switch shows.
    input().setText(QStringLiteral("留着"));
    const ui::AppTab tab = state().tab;
    const std::size_t toastsBefore = views.toasts().size();
    EXPECT_TRUE(finish(views.home()->actions.selectDesktopRole(&role(ToolAction::roleWorkReport))));
    EXPECT_EQ(state().activeVoiceTool, ToolAction::roleWorkReport);
    EXPECT_EQ(state().voicePrompt, "职场汇报已启用");
    EXPECT_EQ(state().inputController.text(), QStringLiteral("留着"));
    EXPECT_EQ(state().tab, tab);
    EXPECT_EQ(views.toasts().size(), toastsBefore);

    // A null pointer means no role: the active tool is cleared and the prompt goes back to the
    // ready text.
    EXPECT_TRUE(finish(views.home()->actions.selectDesktopRole(nullptr)));
    EXPECT_FALSE(state().activeVoiceTool.has_value());
    EXPECT_EQ(state().voicePrompt, "语音输入就绪");

    EXPECT_TRUE(finish(views.home()->actions.selectDesktopRole(&role(ToolAction::roleEmail))));
    views.home()->keyboardActions.startRecording();
    waitFor([&] { return state().dictation.recording() && state().dictation.streamSession(); }, "the start");
    advance(500ms, 100ms);
    views.home()->keyboardActions.finishRecording();
    waitFor([&] { return state().dictation.processing(); }, "processing");
    // Remembered during processing, to show that the refused switch does not touch the prompt
    // either.
    const std::string prompt = state().voicePrompt;
    EXPECT_FALSE(finish(views.home()->actions.selectDesktopRole(nullptr)));
    EXPECT_EQ(state().activeVoiceTool, ToolAction::roleEmail);
    EXPECT_EQ(state().voicePrompt, prompt);
    EXPECT_EQ(lastToast(), QStringLiteral("请先结束当前语音任务"));
    // Lets the scripted result arrive, so that the test does not end with a dictation still in
    // processing.
    waitFor([&] { return !state().dictation.processing(); }, "the result");
}

TEST_F(VoiceToolsTest, TextToolsSwitchOnOffAndReplaceEachOtherAndRoles) {
    startSignedIn();
    // Called again before most of the switches, because the tool opened before has emptied the
    // input.
    const auto type = [&] { input().setText(QStringLiteral("草稿")); };
    type();
    openTool(ToolAction::translate);
    expectPrepared(ToolAction::translate, "翻译模式已开启，点击麦克风说出要翻译的内容，再次点击结束");
    type();
    // The same text tool again means off. The input is still emptied, and the toast tells that the
    // mode was cancelled.
    openTool(ToolAction::translate);
    expectPrepared(std::nullopt, "翻译模式已取消");

    openTool(ToolAction::translate);
    type();
    // Translate is on at this point. Another text tool takes its place directly, without a cancel
    // message as the last toast.
    openTool(ToolAction::summary);
    expectPrepared(ToolAction::summary, "内容总结模式已开启，点击麦克风说出要总结的内容，再次点击结束");

    openTool(ToolAction::roleVideoScript);
    EXPECT_EQ(state().activeVoiceTool, ToolAction::roleVideoScript);
    type();
    // Replacement works from a role to a text tool as well, so there is one active tool at a time
    // whatever its type.
    openTool(ToolAction::meetingMinutes);
    expectPrepared(ToolAction::meetingMinutes, "会议纪要模式已开启，点击麦克风开始记录会议内容，再次点击结束");

    // The voice note clears any tool: no workflow for the next dictation.
    openTool(ToolAction::voiceNote);
    EXPECT_FALSE(controller::activeVoiceToolWorkflow(state()).has_value());
}

// What the dialog answers, what is kept of it, and the label the toast ends with. The last two are
// separate because a stored value need not have a label of its own.
struct TargetCase {
    const char* name;
    const char* chosen;
    const char* stored;
    const char* label;
};

class TranslationTargetTest : public VoiceToolsTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TranslationTargetTest, TheChosenTargetIsStoredAndAnnounced) {
    startSignedIn();
    views.home()->actions.showTranslationTargetSheet();
    settle();
    ASSERT_EQ(views.openCount(ViewKind::translationTargetDialog), 1);
    EXPECT_EQ(views.newest<controller::TranslationTargetDialogRequest>().translateTo, "auto");
    views.close(controller::TranslationTargetDialogAnswer{.target = GetParam().chosen});
    // Saving runs on after the dialog closes, so the toast is awaited before the state and the
    // store are read.
    waitFor([&] { return lastToast().startsWith(QStringLiteral("翻译目标已设为")); }, "the toast");
    EXPECT_EQ(lastToast().toStdString(), std::string("翻译目标已设为") + GetParam().label);
    EXPECT_EQ(state().settings.translateTo, GetParam().stored);
    EXPECT_EQ(run(store->loadSettings()).translateTo, GetParam().stored);
}

// The answer is trimmed and put in lower case: "EN" is kept as "en" and "  ja " as "ja". A target
// without a label of its own is still stored, but the toast calls it 自动.
INSTANTIATE_TEST_SUITE_P(Targets, TranslationTargetTest,
                         ::testing::Values(TargetCase{"chinese", "zh", "zh", "中文"},
                                           TargetCase{"english_alias", "EN", "en", "English"},
                                           TargetCase{"unknown_is_kept_trimmed", "  ja ", "ja", "自动"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceToolsTest, ADismissedTargetDialogSavesNothing) {
    startSignedIn();
    views.answerDismissed(ViewKind::translationTargetDialog);
    views.home()->actions.showTranslationTargetSheet();
    settle();
    EXPECT_EQ(state().settings.translateTo, "auto");
    // Works without a toast too, since lastToast then gives a null string that starts with
    // nothing.
    EXPECT_FALSE(lastToast().startsWith(QStringLiteral("翻译目标已设为")));
}

TEST_F(VoiceToolsTest, TheHintLinkRotatesTheGeneralAndThePracticeExamples) {
    startSignedIn();
    // Reads the page's copy, so each press below is followed by a frame before the hint is
    // compared.
    const auto hint = [&] { return views.home()->state.inputHintText; };
    const QString first = hint();
    for (int press = 1; press <= 4; ++press) {
        views.home()->actions.refreshVoiceInputHint();
        views.pumpFrame();
        // Presses 1 to 3 must show something other than the first hint and press 4 must show it
        // again, so the general examples form a cycle of four.
        EXPECT_EQ(hint() == first, press == 4) << "press " << press;
    }

    clock.setWallTime(wallTimeForExample(2));
    openTool(ToolAction::readingPractice);
    EXPECT_EQ(hint(), QString::fromUtf8(kReadingExamples[2]));
    // The typed text equals the first example. If the next example were chosen from the input, the
    // second press would not go from index 0 to 1 as checked below.
    input().setText(QString::fromUtf8(kReadingExamples[0]));
    views.home()->actions.refreshVoiceInputHint();
    views.pumpFrame();
    EXPECT_EQ(hint(), QString::fromUtf8(kReadingExamples[0])) << "from the third back to the first";
    EXPECT_EQ(state().practiceText, kReadingExamples[0]);
    views.home()->actions.refreshVoiceInputHint();
    views.pumpFrame();
    EXPECT_EQ(state().practiceText, kReadingExamples[1]) << "the typed text plays no part";

    // Leaving the practice tool: the next press drops the example.
    openTool(ToolAction::voiceNote);
    views.home()->actions.refreshVoiceInputHint();
    views.pumpFrame();
    EXPECT_FALSE(state().practiceText.has_value());
    EXPECT_TRUE(hint().startsWith(QStringLiteral("示例：")));
}

// Needs no controller: the workflow is worked out from a plain state object, which the test
// changes step by step.
TEST(ToolWorkflowRule, ExternalModeTakesTheCleanUpWorkflowEvenOverAPracticeTool) {
    controller::VoiceTypingHomeState state;
    state.activeVoiceTool = ToolAction::readingPractice;
    state.practiceText = "  参考  ";
    // The practice text is trimmed and put at the end of the command: "  参考  " becomes 参考 after
    // the label.
    EXPECT_TRUE(controller::activeVoiceToolWorkflow(state)->command.ends_with("\n\n参考原文：参考"));
    // The practice tool stays set here, so the clean-up workflow has to win over it and not merely
    // fill an empty place.
    state.dictation.aimAtFocusedApp();
    EXPECT_EQ(controller::activeVoiceToolWorkflow(state), controller::voiceCleanupWorkflow());
    state.dictation.aimAtInAppInput();
    state.activeVoiceTool = ToolAction::voiceNote;
    EXPECT_FALSE(controller::activeVoiceToolWorkflow(state).has_value());
    // Walks through the whole action range, so a newly added role is covered without a change
    // here.
    for (std::size_t i = 0; i < kToolActionCount; ++i) {
        const auto action = static_cast<ToolAction>(i);
        if (isRoleToolAction(action)) {
            EXPECT_EQ(controller::toolWorkflow(action, state)->mode, WorkMode::edit);
        }
    }
}

}  // namespace
}  // namespace orvane::app::testing
