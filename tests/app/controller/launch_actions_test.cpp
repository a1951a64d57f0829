// Launch actions from the host: the pull on a drain request, the queue that
// waits for the load and consent, the dispatcher's rows, and a failing action.
#include "tests/app/controller/host_event_scenario.h"

#include "base/qt/detach.h"

#include <stdexcept>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using channels::Value;
using controller::ViewKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the controller's launch actions end to end and checks them from outside, through the
// journal of seam calls, the fake host's call counts, the shown views and the controller's state.
// An action arrives by `launchAction` or is pulled from the host with `consumeLaunchAction` after
// a drain request; either way it passes the pending queue and then the dispatcher. The queue moves
// only once the load is done and consent is given. Tests therefore bring the controller to a known
// point, take baselines, send actions, and wait for the queue to run dry before they check order
// or absence.
class LaunchActionsTest : public HostEventScenario {};

// The pull repeats until the host answers with nothing, so two stored actions cost three calls.
// Blanks are trimmed on both roads: around the drain text itself and around a pulled action, where
// " keyboard_settings " still reaches `openInputMethodSettings`.
TEST_F(LaunchActionsTest, ADrainRequestWithBlanksPullsEveryPendingActionAndBlanksQueueNothing) {
    startAtTheShell();
    journalOnlyNeighbours();
    host->launchActions = {"version_update", " keyboard_settings "};
    seams.clearCalls();
    // Taken as a baseline because the start may already have pulled; only the difference is
    // checked.
    const int pullsBefore = host->count("consumeLaunchAction");

    const channels::MethodResponse reply = launchAction(Value(std::string("  __drain_launch_actions__\n")));
    ASSERT_TRUE(reply.isSuccess());
    EXPECT_EQ(reply.value()->asBool(), true);
    // `keyboard_settings` is stored last, so its call in the journal means the action before it
    // has had its turn too.
    waitFor([&] { return journalled("openInputMethodSettings"); }, "both pulled actions");
    waitForTheQueue();
    EXPECT_THAT(seams.calls(), ElementsAre("checkAppVersion(manual)", "openInputMethodSettings"));
    EXPECT_EQ(host->count("consumeLaunchAction") - pullsBefore, 3) << "two actions, then the empty answer";

    seams.clearCalls();
    // Blank text and a null value both get the reply true, although neither adds anything to the
    // queue.
    for (const Value& blank : {Value(std::string("   ")), Value()}) {
        const channels::MethodResponse blankReply = launchAction(blank);
        EXPECT_EQ(blankReply.value()->asBool(), true);
    }
    // Gives a wrongly queued action time to run, since the checks below are all about things that
    // must not happen.
    settle();
    EXPECT_TRUE(state().pendingLaunchActions.empty());
    EXPECT_FALSE(state().drainingLaunchActions);
    EXPECT_THAT(seams.calls(), IsEmpty());
    EXPECT_EQ(host->count("consumeLaunchAction") - pullsBefore, 3) << "only the drain text pulls";
}

// A request that comes during a pull is only remembered in `launchActionConsumeRequested`. However
// many come, they merge into one further pass: here 1 + 2 = 3 calls in all, where a pass for each
// request would make 1 + 2 + 1 = 4.
TEST_F(LaunchActionsTest, TwoDrainRequestsDuringOnePullGiveExactlyOneMorePass) {
    startAtTheShell();
    // Keeps the first pull open long enough for the two later requests to land inside it.
    host->delay("consumeLaunchAction", 100ms);
    const int pullsBefore = host->count("consumeLaunchAction");
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->count("consumeLaunchAction") == pullsBefore + 1; }, "the first pull");
    ASSERT_TRUE(state().consumingLaunchAction);
    // The host now stores an action; two more requests arrive while the pull waits.
    host->launchActions = {"version_update"};
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    EXPECT_EQ(host->count("consumeLaunchAction"), pullsBefore + 1) << "no second pull runs beside the first";

    // Even if each of the three calls waits its 100 ms, they need about 300 ms, well inside this
    // second.
    advance(1s, 50ms);
    waitForTheQueue();
    // The first pass: one empty answer (the action was stored after it was
    // asked). The one more pass: the action, then the empty answer.
    EXPECT_EQ(host->count("consumeLaunchAction"), pullsBefore + 3);
    // The action was stored after the first question was asked, so only the remembered request
    // could have fetched it. Without that pass it would stay on the host.
    EXPECT_TRUE(journalled("checkAppVersion(manual)"));
    EXPECT_FALSE(state().consumingLaunchAction);
    EXPECT_FALSE(state().launchActionConsumeRequested);
}

// The host's answers are held here and given by hand, which lets the test fail one pull and then
// walk the next one question by question. A failure has to clear `consumingLaunchAction`; if it
// stayed set, later requests would only be remembered and nothing would be pulled again.
TEST_F(LaunchActionsTest, AFailedPullIsLoggedAndEndsItSoTheNextRequestPullsAgain) {
    startAtTheShell();
    host->launchIntent.hold("consumeLaunchAction");
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the held pull");
    host->launchIntent.pending().front().error("host_failure", "the pasteboard server went away");
    // Answered calls are removed by hand, so that a size of 1 in the next wait means a new
    // question and not the old one.
    host->launchIntent.pending().clear();
    waitFor([&] { return !state().consumingLaunchAction; }, "the end of the pull");
    EXPECT_NE(logs.allMessages().find("launch intent consume failed: "), std::string::npos);

    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the next pull");
    // One action, with blanks around it, then a null answer below: the null is what ends the pull.
    host->launchIntent.pending().front().success(Value(std::string(" version_update ")));
    host->launchIntent.pending().clear();
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the pull's second question");
    host->launchIntent.pending().front().success(Value());
    host->launchIntent.pending().clear();
    waitFor([&] { return journalled("checkAppVersion(manual)"); }, "the pulled action");
    waitFor([&] { return !state().consumingLaunchAction; }, "the end of the pull");
}

// Queued while the load waits for a slow host answer, or while the consent
// dialog is open: nothing runs and nothing is pulled until both hold, then
// the actions run in the order they came.
struct EarlyCase {
    const char* name;
    // True: consent is already stored and the slow load is what holds the queue. False: the load
    // finishes and the open consent dialog holds it.
    bool storedConsent;
};

class EarlyActionsTest : public LaunchActionsTest, public ::testing::WithParamInterface<EarlyCase> {};

// Both cases share one body: block one of the two conditions, send actions, see that nothing
// moves, then lift the block. The drain request is sent between two direct actions, yet its
// "dictate" must come out last, because a request made too early pulls nothing and the pull
// happens only after the queued actions.
TEST_P(EarlyActionsTest, WaitForLoadAndConsentThenRunInArrivalOrder) {
    host->accessibilityGranted = true;
    storeGuideCompleted();
    if (GetParam().storedConsent) storeConsent();
    host->delay("isInputMethodInstalled", 5s);  // holds the load
    startController();
    journalOnlyNeighbours();
    if (!GetParam().storedConsent) {
        // Goes past the 5 s delay of the status read, so the load can end and the dialog can open.
        advance(6s, 500ms);
        waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    }
    // Guards the set-up: if both conditions already held, the checks below would no longer test
    // any waiting.
    ASSERT_FALSE(state().loaded && state().privacyConsentAccepted);
    host->launchActions = {"dictate"};
    launchAction(Value(std::string("version_update")));
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    launchAction(Value(std::string("keyboard_settings")));
    settle();
    // An absolute zero, not a difference: the start must not have pulled either while load or
    // consent is missing.
    EXPECT_EQ(host->count("consumeLaunchAction"), 0) << "a drain request before both pulls nothing";
    // The drain text leaves no entry of its own between the two actions.
    EXPECT_THAT(state().pendingLaunchActions, ElementsAre("version_update", "keyboard_settings"));
    EXPECT_FALSE(journalled("checkAppVersion(manual)"));

    // Lifts the one condition still missing: time for the load, or a dialog closed with true as
    // the accepted answer.
    if (GetParam().storedConsent)
        advance(6s, 500ms);
    else
        views.close(ViewKind::privacyConsent, QVariant(true));
    waitFor([&] { return journalled("openVoiceInputFromKeyboardExtension"); }, "the pulled action");
    waitForTheQueue();
    // Keeps only the three calls under test, since the start that goes on after load and consent
    // can journal other seam calls among them.
    std::vector<std::string> dispatched;
    for (const std::string& call : seams.calls())
        if (call == "checkAppVersion(manual)" || call == "openInputMethodSettings" ||
            call == "openVoiceInputFromKeyboardExtension")
            dispatched.push_back(call);
    EXPECT_THAT(dispatched, ElementsAre("checkAppVersion(manual)", "openInputMethodSettings",
                                        "openVoiceInputFromKeyboardExtension"))
        << "queued ones first, in arrival order, then the pull that follows consent";

    // The input method's preparation still waits on held status reads: let
    // them answer, so nothing is left waiting on the host at the end.
    host->delay("isInputMethodInstalled", base::Microseconds(0));
    advance(10s, 500ms);
    settle();
}

INSTANTIATE_TEST_SUITE_P(Early, EarlyActionsTest,
                         ::testing::Values(EarlyCase{"before_the_load", true}, EarlyCase{"before_consent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the dispatcher, followed by a marker action so the test knows
// the row is done: the seam calls the row made, and what else it changed.
struct RowCase {
    const char* name;
    const char* action;
    std::vector<std::string> calls;  // the seams the row reached, in order
    // Called without a null check, and before the journal is cleared, so seam calls made here do
    // not count for the row.
    void (*prepare)(HostEventScenario&);
    // Null stands for the default check: no new toast, no new presented view, and the tab still on
    // home.
    void (*check)(HostEventScenario&);
};

class DispatcherRowTest : public LaunchActionsTest, public ::testing::WithParamInterface<RowCase> {};

// Its seam call is `openInputMethodSettings`, which the test waits for and then removes from the
// end of the journal.
constexpr const char* kMarker = "keyboard_settings";

// Many rows expect no call at all, so there is nothing of their own to wait for. The marker is
// queued behind the row's action, and as actions run in order, its call proves the row has been
// handled.
TEST_P(DispatcherRowTest, ReachesItsOperation) {
    const RowCase& c = GetParam();
    startAtTheShell();
    journalOnlyNeighbours();
    c.prepare(*this);
    seams.clearCalls();
    const std::size_t toastsBefore = views.toasts().size();
    const std::size_t presentedBefore = views.presented().size();
    launchAction(Value(std::string(c.action)));
    launchAction(Value(std::string(kMarker)));
    waitFor([&] { return !seams.calls().empty() && seams.calls().back() == "openInputMethodSettings"; }, "the marker");
    // Needed for the row that sends the marker's own action: the wait above may already end at the
    // first of its two calls. With the queue empty both are journalled, and removing one leaves
    // the single call the row expects.
    waitForTheQueue();
    std::vector<std::string> calls = seams.calls();
    calls.pop_back();
    EXPECT_EQ(calls, c.calls);
    if (c.check != nullptr) {
        c.check(*this);
    } else {
        EXPECT_EQ(views.toasts().size(), toastsBefore);
        EXPECT_EQ(views.presented().size(), presentedBefore);
        EXPECT_EQ(state().tab, ui::AppTab::home);
    }
}

// For rows that need no preparation, as `prepare` may not be null.
void nothingToPrepare(HostEventScenario&) {}

// The text before a colon picks the operation and the rest is its argument: "tool_capture:
// roleEmail" passes on "roleEmail" without the blanks. Names must match whole and in letter case,
// so "tool_capture:meeting" and "Settings" reach nothing, and do so silently. Rows that open a
// page script its dismissal in `prepare` and count the presentation in `check`.
INSTANTIATE_TEST_SUITE_P(
    Rows, DispatcherRowTest,
    ::testing::Values(
        RowCase{"settings", "settings", {"ensureMacosInputMethodReady"}, nothingToPrepare,
                [](HostEventScenario& t) {
                    EXPECT_TRUE(t.guideShown());
                    EXPECT_TRUE(t.state().macosSetupRefreshTimer.isActive()) << "the launch action starts the refresh";
                }},
        RowCase{"version_update", "version_update", {"checkAppVersion(manual)"}, nothingToPrepare, nullptr},
        RowCase{"dictate", "dictate", {"openVoiceInputFromKeyboardExtension"}, nothingToPrepare, nullptr},
        RowCase{"dictate_space", "dictate_space", {"openSpaceVoiceInputFromKeyboardExtension"}, nothingToPrepare, nullptr},
        RowCase{"dictate_space_with_text", "dictate_space:xyz", {"openSpaceVoiceInputFromKeyboardExtension"},
                nothingToPrepare, nullptr},
        RowCase{"dictate_stop_while_idle", "dictate_stop", {}, nothingToPrepare, nullptr},
        RowCase{"dictate_cancel_while_idle", "dictate_cancel", {}, nothingToPrepare, nullptr},
        RowCase{"phrase_add", "phrase_add", {}, [](HostEventScenario& t) { t.views.answerDismissed(ViewKind::customPhraseEditor); },
                [](HostEventScenario& t) { EXPECT_EQ(t.views.presentedCount(ViewKind::customPhraseEditor), 1); }},
        RowCase{"phrase_manage", "phrase_manage", {"syncCustomPhrasesWithAccount", "refreshSystemPhrases"},
                nothingToPrepare,
                [](HostEventScenario& t) {
                    // The action switches tab and page and keeps the tab it came from, home, for
                    // the way back.
                    EXPECT_EQ(t.state().tab, ui::AppTab::voice);
                    EXPECT_EQ(t.state().keyboardPage, ui::KeyboardPage::phrases);
                    EXPECT_EQ(t.state().phraseReturnTab, ui::AppTab::home);
                }},
        RowCase{"auth", "auth", {}, [](HostEventScenario& t) { t.views.answerDismissed(ViewKind::authPage); },
                [](HostEventScenario& t) {
                    EXPECT_EQ(t.state().padMode, ui::MobilePadMode::nineGrid);
                    EXPECT_TRUE(t.toasted(QStringLiteral("请先登录后继续使用语音功能")));
                    EXPECT_EQ(t.views.presentedCount(ViewKind::authPage), 1);
                }},
        RowCase{"keyboard_settings", "keyboard_settings", {"openInputMethodSettings"}, nothingToPrepare, nullptr},
        RowCase{"tool_capture", "tool_capture:meetingMinutes", {"openVoiceToolFromKeyboardExtension:meetingMinutes"},
                nothingToPrepare, nullptr},
        RowCase{"tool_capture_rest_trimmed", "tool_capture:  roleEmail", {"openVoiceToolFromKeyboardExtension:roleEmail"},
                nothingToPrepare, nullptr},
        RowCase{"tool_capture_unknown_name", "tool_capture:meeting", {}, nothingToPrepare, nullptr},
        RowCase{"tool", "tool:translate", {"handleToolAction:translate"}, nothingToPrepare, nullptr},
        RowCase{"tool_a_role", "tool:roleCommandExpert", {"handleToolAction:roleCommandExpert"}, nothingToPrepare, nullptr},
        // A tool of the application that the keyboard extension does not offer.
        RowCase{"tool_outside_the_table", "tool:voiceNote", {}, nothingToPrepare, nullptr},
        RowCase{"tool_without_a_name", "tool:", {}, nothingToPrepare, nullptr},
        RowCase{"letter_case_counts", "Settings", {}, nothingToPrepare,
                [](HostEventScenario& t) { EXPECT_FALSE(t.guideShown()); }},
        RowCase{"unknown", "open_everything", {}, nothingToPrepare, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop and cancel rows follow the dictation: while recording they end it,
// while processing they only say so.
struct StopCase {
    const char* name;
    const char* action;
    // True makes the test press the shortcut a second time, so the action meets a dictation that
    // is no longer recording.
    bool whileProcessing;
    // Null in the processing rows, which return before it would be called.
    void (*check)(HostEventScenario&);
};

class StopRowTest : public LaunchActionsTest, public ::testing::WithParamInterface<StopCase> {};

// Runs a real dictation against a scripted service and sends the action at one of two moments.
// While recording, stop leads to an insertion and cancel to none; while processing, both give the
// same error toast and leave the dictation alone.
TEST_P(StopRowTest, FollowsTheDictation) {
    const StopCase& c = GetParam();
    prepareSignedIn();
    failTheStandbyOpening();
    // The 700 ms pause before the final message keeps the dictation in processing long enough for
    // the action to arrive there.
    service.scriptStream({.afterFinish = std::vector{tools::StreamStep::pause(700ms),
                                                     tools::StreamStep::send({{"type", "final"},
                                                                              {"raw_transcript", kTranscript},
                                                                              {"output_text", kTranscript}}),
                                                     tools::StreamStep::close()}});
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().recording);
    advance(500ms, 100ms);
    if (c.whileProcessing) {
        pressShortcut();
        waitFor([&] { return state().processing; }, "processing");
    }
    // Counted first so that an earlier toast cannot pass for the action's own.
    const std::size_t toastsBefore = views.toasts().size();
    launchAction(Value(std::string(c.action)));
    if (c.whileProcessing) {
        waitFor([&] { return views.toasts().size() > toastsBefore; }, "the toast");
        EXPECT_EQ(views.toasts().back().text, QStringLiteral("正在处理上一段语音"));
        EXPECT_TRUE(views.toasts().back().isError);
        EXPECT_TRUE(state().processing) << "the dictation under way goes on";
        // The dictation has to end by itself, which also leaves no stream open when the test is
        // over.
        waitFor([&] { return !state().processing; }, "the dictation's end");
        return;
    }
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StopRowTest,
    ::testing::Values(
        StopCase{"stop_finishes", "dictate_stop", false,
                 [](HostEventScenario& t) {
                     t.waitFor([&] { return !t.host->insertedTexts.empty(); }, "the insertion");
                     EXPECT_EQ(t.host->insertedTexts.back(), kTranscript);
                 }},
        StopCase{"space_stop_ai_finishes", "dictate_space_stop_ai:polish", false,
                 [](HostEventScenario& t) {
                     t.waitFor([&] { return !t.host->insertedTexts.empty(); }, "the insertion");
                 }},
        StopCase{"cancel_cancels", "dictate_cancel", false,
                 [](HostEventScenario& t) {
                     t.waitFor([&] { return !t.state().recording && !t.state().processing; }, "the cancel");
                     // An insertion could still arrive after both flags have dropped, so some time
                     // passes before the list is checked.
                     t.settle(std::chrono::milliseconds(300));
                     EXPECT_TRUE(t.host->insertedTexts.empty());
                 }},
        StopCase{"stop_while_processing", "dictate_stop", true, nullptr},
        StopCase{"cancel_while_processing", "dictate_cancel", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// An exception ends the current drain but not the queue: the failed action is gone, the error goes
// to the detached hook, and the two left over run together in a later frame. The noted frames
// might read 4, 5, 5.
TEST_F(LaunchActionsTest, AFailingActionEndsTheDrainAndTheRestRunAfterAFrameWithTheErrorReported) {
    startAtTheShell();
    std::vector<std::string> reported;
    // Collects what detached tasks throw for as long as it is in scope. `reported` is declared
    // before it and so outlives it.
    base::ScopedDetachedExceptionHook hook([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.emplace_back(e.what());
        }
    });
    // Each action notes the frame it ran in.
    std::vector<int> frames;
    // With no co_await or co_return inside, this is a plain function and not a coroutine: the
    // exception leaves the call itself, before there is a task to await.
    seams.checkAppVersionManually = [&]() -> QCoro::Task<> {
        frames.push_back(views.framesDrawn());
        throw std::runtime_error("the check broke");
    };
    seams.openVoiceInputFromKeyboardExtension = [&]() -> QCoro::Task<> {
        frames.push_back(views.framesDrawn());
        co_return;
    };
    seams.openInputMethodSettings = [&]() -> QCoro::Task<> {
        frames.push_back(views.framesDrawn());
        co_return;
    };
    // Three actions in one turn, before any frame: one drain takes them.
    for (const char* action : {"version_update", "dictate", "keyboard_settings"}) launchAction(Value(std::string(action)));
    // Shows that sending only queues. Had the first action already run, the three would not share
    // a drain and the frame checks would mean nothing.
    ASSERT_EQ(state().pendingLaunchActions.size(), 3u);
    waitFor([&] { return frames.size() == 3; }, "the actions after the failure");
    waitForTheQueue();
    EXPECT_THAT(reported, ElementsAre("the check broke"));
    EXPECT_GT(frames[1], frames[0]) << "the rest wait for the next frame";
    EXPECT_EQ(frames[2], frames[1]) << "and then run in one drain";
}

}  // namespace
}  // namespace orvane::app::testing
