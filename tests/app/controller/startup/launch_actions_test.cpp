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

// Launch actions go in as plain text through `launchAction` and are judged by their traces outside
// the controller: presented views, toasts, the tab, version checks and counted host calls.
// Ordinary text joins `pendingLaunchActions`, which a drain works through in order, while the
// drain request makes the controller ask the host with `consumeLaunchAction` until an empty answer
// comes, and what it pulls then runs like the rest. Starting up can itself pull, present views and
// check the version, so the tests take their counts after the start and compare differences.
// `waitForTheQueue` comes before the final checks, because a presented view shows that an action
// began, not that it ended.
class LaunchActionsTest : public HostEventScenario {};

// Blanks around the text are cut in both directions: the drain request is known despite its spaces
// and newline, and the pulled " auth " reaches the login. Blank text is accepted with true but is
// neither queued nor taken for a drain request.
TEST_F(LaunchActionsTest, ADrainRequestWithBlanksPullsEveryPendingActionAndBlanksQueueNothing) {
    startAtTheShell();
    // Both views get their answer before the actions are sent, because the queue may present them
    // as soon as the pull returns.
    views.answerDismissed(ViewKind::customPhraseEditor);
    views.answerDismissed(ViewKind::authPage);
    host->launchActions = {"phrase_add", " auth "};
    // Counted after the start, because a pull also follows the load and the consent without a
    // request.
    const int pullsBefore = host->count("consumeLaunchAction");
    const std::size_t presentedBefore = views.presented().size();

    const channels::MethodResponse reply = launchAction(Value(std::string("  __drain_launch_actions__\n")));
    ASSERT_TRUE(reply.isSuccess());
    EXPECT_EQ(reply.value()->asBool(), true);
    // The login belongs to the second action, so seeing it means the first one has had its turn
    // too.
    waitFor([&] { return views.presentedCount(ViewKind::authPage) == 1; }, "both pulled actions");
    waitForTheQueue();
    EXPECT_THAT(presentedKindsSince(presentedBefore), ElementsAre(ViewKind::customPhraseEditor, ViewKind::authPage));
    EXPECT_EQ(host->count("consumeLaunchAction") - pullsBefore, 3) << "two actions, then the empty answer";

    const std::size_t presentedAfterDrain = views.presented().size();
    // One text of spaces only and one null value: both count as blank.
    for (const Value& blank : {Value(std::string("   ")), Value()}) {
        const channels::MethodResponse blankReply = launchAction(blank);
        EXPECT_EQ(blankReply.value()->asBool(), true);
    }
    // The checks below are about things that must not happen, so work wrongly started by the
    // blanks gets time to show up first.
    settle();
    EXPECT_TRUE(state().pendingLaunchActions.empty());
    EXPECT_FALSE(state().drainingLaunchActions);
    EXPECT_EQ(views.presented().size(), presentedAfterDrain);
    EXPECT_EQ(host->count("consumeLaunchAction") - pullsBefore, 3) << "only the drain text pulls";
}

// Requests that arrive during a pull are merged, not counted. With p pulls before, the first
// request asks once (p + 1) and gets nothing; the two later ones together cause one more pass,
// which gets "version_update" (p + 2) and then nothing (p + 3). A pass for each request would end
// at p + 4.
TEST_F(LaunchActionsTest, TwoDrainRequestsDuringOnePullGiveExactlyOneMorePass) {
    startAtTheShell();
    // Keeps the first question open long enough to send two more requests while it waits.
    host->delay("consumeLaunchAction", 100ms);
    const int pullsBefore = host->count("consumeLaunchAction");
    // The start-up makes a version check of its own. It has to be over before the baseline is
    // taken, or the one check that the pulled action adds could not be told apart.
    waitFor([&] { return !state().checkingAppVersion; }, "the start-up's version check");
    const std::size_t checksBefore = versionChecks();
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->count("consumeLaunchAction") == pullsBefore + 1; }, "the first pull");
    // Proves that the pull is still waiting, so the action stored next comes too late for its
    // first answer.
    ASSERT_TRUE(state().consumingLaunchAction);
    // The host now stores an action; two more requests arrive while the pull waits.
    host->launchActions = {"version_update"};
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    EXPECT_EQ(host->count("consumeLaunchAction"), pullsBefore + 1) << "no second pull runs beside the first";

    // Three answers of 100 ms each need 300 ms, so one second covers both passes.
    advance(1s, 50ms);
    waitForTheQueue();
    // The first pass: one empty answer (the action was stored after it was
    // asked). The one more pass: the action, then the empty answer.
    EXPECT_EQ(host->count("consumeLaunchAction"), pullsBefore + 3);
    EXPECT_EQ(versionChecks(), checksBefore + 1) << "the pulled action ran";
    // Both flags must be down at the end: one left set would make a later request look like one
    // that arrived during a pull.
    EXPECT_FALSE(state().consumingLaunchAction);
    EXPECT_FALSE(state().launchActionConsumeRequested);
}

// An error from the host must end the pull just as an empty answer does. If the controller stayed
// in the consuming state, the later request would only be noted for a pull that never finishes.
TEST_F(LaunchActionsTest, AFailedPullIsLoggedAndEndsItSoTheNextRequestPullsAgain) {
    startAtTheShell();
    // From here each question stays in `pending()` until the test answers it by hand, which lets
    // the test choose an error first and values later.
    host->launchIntent.hold("consumeLaunchAction");
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the held pull");
    host->launchIntent.pending().front().error("host_failure", "the pasteboard server went away");
    // Answered calls are removed by hand, so that a size of one in the next wait means a new
    // question and not the old one.
    host->launchIntent.pending().clear();
    waitFor([&] { return !state().consumingLaunchAction; }, "the end of the pull");
    EXPECT_NE(logs.allMessages().find("launch intent consume failed: "), std::string::npos);

    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the next pull");
    views.answerDismissed(ViewKind::customPhraseEditor);
    // The blanks around the name are cut here as well, so this runs as "phrase_add".
    host->launchIntent.pending().front().success(Value(std::string(" phrase_add ")));
    host->launchIntent.pending().clear();
    // A pull does not stop at the first action it gets. It asks again, and this second question
    // needs its own answer before the pull can end.
    waitFor([&] { return host->launchIntent.pending().size() == 1; }, "the pull's second question");
    // Null is the empty answer that ends the pull.
    host->launchIntent.pending().front().success(Value());
    host->launchIntent.pending().clear();
    waitFor([&] { return views.presentedCount(ViewKind::customPhraseEditor) == 1; }, "the pulled action");
    waitFor([&] { return !state().consumingLaunchAction; }, "the end of the pull");
}

// Queued while the load waits for a slow host answer, or while the consent
// dialog is open: nothing runs and nothing is pulled until both hold, then
// the actions run in the order they came.
struct EarlyCase {
    // Becomes the last part of the generated test's name, so it has to be unique and may hold only
    // letters, digits and underscores.
    const char* name;
    // Chooses which condition is missing when the actions arrive. True leaves only the slow load
    // in the way; false lets the load finish and leaves the consent dialog open.
    bool storedConsent;
};

class EarlyActionsTest : public LaunchActionsTest, public ::testing::WithParamInterface<EarlyCase> {};

// Three texts arrive early: "auth", a drain request and "phrase_add". The drain request takes no
// place in the queue, which therefore holds "auth" and "phrase_add". The host's "dictate" is
// pulled only after both conditions hold, so it runs last although its request came second. The
// views are then the login, the phrase editor and the login again.
TEST_P(EarlyActionsTest, WaitForLoadAndConsentThenRunInArrivalOrder) {
    host->accessibilityGranted = true;
    storeGuideCompleted();
    if (GetParam().storedConsent) storeConsent();
    host->delay("isInputMethodInstalled", 5s);  // holds the load
    // The login is presented twice in this test, once for "auth" and once for the pulled
    // dictation, and both are dismissed.
    for (const ViewKind kind : {ViewKind::customPhraseEditor, ViewKind::authPage}) views.answerDismissed(kind);
    startController();
    if (!GetParam().storedConsent) {
        // Six seconds pass the five second delay, so the load is no longer what holds the actions
        // back and only the consent is missing.
        advance(6s, 500ms);
        waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    }
    // Checks the starting point for both cases: at least one of the two conditions must still be
    // missing, or the waiting would not be tested at all.
    ASSERT_FALSE(state().loaded && state().privacyConsentAccepted);
    host->launchActions = {"dictate"};
    launchAction(Value(std::string("auth")));
    launchAction(Value(std::string(controller::LaunchActions::kDrainRequest)));
    launchAction(Value(std::string("phrase_add")));
    settle();
    EXPECT_EQ(host->count("consumeLaunchAction"), 0) << "a drain request before both pulls nothing";
    EXPECT_THAT(state().pendingLaunchActions, ElementsAre("auth", "phrase_add"));
    // Zero here is what lets the later wait for two logins count from the start of the test.
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0);

    // Taken before the missing condition is supplied, so that everything the actions present lies
    // behind this index.
    const std::size_t presentedBefore = views.presented().size();
    if (GetParam().storedConsent)
        advance(6s, 500ms);
    else
        views.close(controller::PrivacyConsentAnswer{.agreed = true});
    // The pulled dictation asks a signed-out user for the login.
    waitFor([&] { return views.presentedCount(ViewKind::authPage) == 2; }, "the pulled action");
    waitForTheQueue();
    std::vector<ViewKind> dispatched;
    // The consent dialog is no result of a launch action, so it is left out wherever it appears
    // and the order check sees only the actions' own views.
    for (const ViewKind kind : presentedKindsSince(presentedBefore))
        if (kind != ViewKind::privacyConsent) dispatched.push_back(kind);
    EXPECT_THAT(dispatched, ElementsAre(ViewKind::authPage, ViewKind::customPhraseEditor, ViewKind::authPage))
        << "queued ones first, in arrival order, then the pull that follows consent";
    EXPECT_EQ(state().tab, ui::AppTab::voice) << "the pulled dictation's page";

    // The input method's preparation still waits on held status reads: let
    // them answer, so nothing is left waiting on the host at the end.
    host->delay("isInputMethodInstalled", base::Microseconds(0));
    // Changing the delay does not have to shorten calls that are already waiting, so enough time
    // passes for a five second answer to arrive.
    advance(10s, 500ms);
    settle();
}

INSTANTIATE_TEST_SUITE_P(Early, EarlyActionsTest,
                         ::testing::Values(EarlyCase{"before_the_load", true}, EarlyCase{"before_consent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the dispatcher, followed by a marker action so the test knows
// the row is done: what the row changed, seen from outside.
struct Before {
    // Length of the host's call record, used as the starting index when a row looks for the calls
    // made since.
    std::size_t hostCalls;
    // Rows without a check of their own must leave this number as it was.
    std::size_t toasts;
    // Counts views of every kind, so a row that should do nothing cannot open an unexpected one
    // unnoticed.
    std::size_t presented;
    // Start-up checks are included, so a row is judged by the increase: one for "version_update",
    // none for a dictation.
    std::size_t versionChecks;
};

struct RowCase {
    const char* name;
    // Sent to the controller exactly as written, including letter case and any blanks after the
    // colon.
    const char* action;
    // Runs after the start and before the counts are taken, so whatever it changes is not blamed
    // on the action. It is called without a null check, so each row has to supply a function.
    void (*prepare)(HostEventScenario&);
    // None: the row changed nothing but what the marker does.
    void (*check)(HostEventScenario&, const Before&);
};

class DispatcherRowTest : public LaunchActionsTest, public ::testing::WithParamInterface<RowCase> {};

// Opens the input method's settings, which nothing else here asks the host for.
constexpr const char* kMarker = "keyboard_settings";

// Many rows should do nothing, which leaves no event to wait for. The marker is therefore queued
// behind the row: actions run in arrival order, so the marker's call to the host shows that the
// row had its turn. For "open_everything" the count of opened settings rises by one, which is the
// marker's alone.
TEST_P(DispatcherRowTest, ReachesItsOperation) {
    const RowCase& c = GetParam();
    startAtTheShell();
    waitFor([&] { return !state().checkingAppVersion; }, "the start-up's version check");
    c.prepare(*this);
    settle();
    // Taken after `settle`, so that leftovers of the start and the preparation are already in the
    // counts.
    const Before before{host->records().size(), views.toasts().size(), views.presented().size(), versionChecks()};
    const int settingsOpened = host->count("openInputMethodSettings");
    // The conversion to `string_view` makes this compare the texts. Two `const char*` values would
    // compare addresses, which need not match even for equal literals.
    const bool rowIsTheMarker = std::string_view(c.action) == kMarker;
    launchAction(Value(std::string(c.action)));
    launchAction(Value(std::string(kMarker)));
    // When the row is the marker text itself, both actions open the settings, so the count has to
    // rise by two before both are known to have run.
    waitFor([&] { return host->count("openInputMethodSettings") == settingsOpened + (rowIsTheMarker ? 2 : 1); },
            "the marker");
    waitForTheQueue();
    settle();
    if (c.check != nullptr) {
        c.check(*this, before);
    } else {
        // Without a check of its own, a row must leave toasts, views, tab, tool and version checks
        // untouched. The host call count is not compared, because the marker itself adds to it.
        EXPECT_EQ(views.toasts().size(), before.toasts);
        EXPECT_EQ(views.presented().size(), before.presented);
        EXPECT_EQ(state().tab, ui::AppTab::home);
        EXPECT_EQ(state().activeVoiceTool, std::nullopt);
        EXPECT_EQ(versionChecks(), before.versionChecks);
    }
}

// Stands in for rows that need no setup, since the test calls the pointer in every case.
void nothingToPrepare(HostEventScenario&) {}
// For rows that end at the login: its answer is ready in advance, so the action can finish and the
// marker behind it gets its turn.
void dismissTheLogin(HostEventScenario& t) { t.views.answerDismissed(ViewKind::authPage); }

// A dictation from the keyboard extension: the voice page, then the login a
// signed-out user is asked for.
void opensTheVoicePageAndAsksForTheLogin(HostEventScenario& t, const Before& before) {
    EXPECT_EQ(t.state().tab, ui::AppTab::voice);
    EXPECT_EQ(t.views.presentedCount(ViewKind::authPage), 1);
    EXPECT_EQ(t.versionChecks(), before.versionChecks);
}

// The tool is a template argument because a check is a plain function pointer, which cannot carry
// a captured value. Each tool gives its own function with the same signature.
template <ToolAction tool>
void capturesWith(HostEventScenario& t, const Before& before) {
    opensTheVoicePageAndAsksForTheLogin(t, before);
    EXPECT_EQ(t.state().activeVoiceTool, tool);
}

// Unlike the capture check, this one expects no login: the tool is selected, but a signed-out user
// is asked for nothing until a dictation starts.
template <ToolAction tool>
void switchesTheToolOn(HostEventScenario& t, const Before&) {
    EXPECT_EQ(t.state().activeVoiceTool, tool);
    EXPECT_EQ(t.views.presentedCount(ViewKind::authPage), 0) << "a tool's card starts no dictation";
}

// Names are matched whole and with their letter case: "tool_capture:meetingMinutes" selects a
// tool, "tool_capture:meeting" does nothing, and "Settings" does not open the guide. Text after
// the colon is trimmed, so "tool_capture:  roleEmail" still finds its role. A null check marks the
// rows that must have no effect, such as stopping or cancelling when no dictation runs.
INSTANTIATE_TEST_SUITE_P(
    Rows, DispatcherRowTest,
    ::testing::Values(
        RowCase{"settings", "settings",
                // Removed meanwhile: the preparation installs it again.
                [](HostEventScenario& t) { t.host->inputMethodInstalled = false; },
                [](HostEventScenario& t, const Before& before) {
                    EXPECT_TRUE(t.guideShown());
                    EXPECT_TRUE(t.home->setupGuide().macosSetupRefreshTimer().isActive())
                        << "the launch action starts the refresh";
                    EXPECT_THAT(t.hostMethodsSince(before.hostCalls), ::testing::Contains("prepareInputMethod"))
                        << "the input method is prepared";
                }},
        RowCase{"version_update", "version_update", nothingToPrepare,
                [](HostEventScenario& t, const Before& before) {
                    EXPECT_EQ(t.versionChecks(), before.versionChecks + 1);
                    EXPECT_TRUE(t.toasted(QStringLiteral("当前已是最新版本"))) << "a manual check reports";
                }},
        // The two entries differ only in the prompt the login then replaces;
        // the keyboard-extension suite tells them apart.
        RowCase{"dictate", "dictate", dismissTheLogin, opensTheVoicePageAndAsksForTheLogin},
        RowCase{"dictate_space", "dictate_space", dismissTheLogin, opensTheVoicePageAndAsksForTheLogin},
        RowCase{"dictate_space_with_text", "dictate_space:xyz", dismissTheLogin, opensTheVoicePageAndAsksForTheLogin},
        RowCase{"dictate_stop_while_idle", "dictate_stop", nothingToPrepare, nullptr},
        RowCase{"dictate_cancel_while_idle", "dictate_cancel", nothingToPrepare, nullptr},
        RowCase{"phrase_add", "phrase_add", [](HostEventScenario& t) { t.views.answerDismissed(ViewKind::customPhraseEditor); },
                [](HostEventScenario& t, const Before&) {
                    EXPECT_EQ(t.views.presentedCount(ViewKind::customPhraseEditor), 1);
                }},
        RowCase{"phrase_manage", "phrase_manage", nothingToPrepare,
                [](HostEventScenario& t, const Before& before) {
                    EXPECT_EQ(t.state().tab, ui::AppTab::voice);
                    EXPECT_EQ(t.state().keyboardPage, ui::KeyboardPage::phrases);
                    // The page was opened from the home tab, so that tab is kept as the one to
                    // return to.
                    EXPECT_EQ(t.state().phraseReturnTab, ui::AppTab::home);
                    EXPECT_THAT(t.hostMethodsSince(before.hostCalls), ::testing::Contains("getSystemPhrases"))
                        << "the system phrases are read again";
                }},
        RowCase{"auth", "auth", dismissTheLogin,
                [](HostEventScenario& t, const Before&) {
                    EXPECT_EQ(t.state().padMode, ui::MobilePadMode::nineGrid);
                    EXPECT_TRUE(t.toasted(QStringLiteral("请先登录后继续使用语音功能")));
                    EXPECT_EQ(t.views.presentedCount(ViewKind::authPage), 1);
                }},
        RowCase{"keyboard_settings", "keyboard_settings", nothingToPrepare,
                [](HostEventScenario& t, const Before& before) {
                    EXPECT_EQ(t.views.toasts().size(), before.toasts) << "the host opened them";
                    EXPECT_EQ(t.state().tab, ui::AppTab::home);
                }},
        RowCase{"tool_capture", "tool_capture:meetingMinutes", dismissTheLogin, capturesWith<ToolAction::meetingMinutes>},
        RowCase{"tool_capture_rest_trimmed", "tool_capture:  roleEmail", dismissTheLogin,
                capturesWith<ToolAction::roleEmail>},
        RowCase{"tool_capture_unknown_name", "tool_capture:meeting", nothingToPrepare, nullptr},
        RowCase{"tool", "tool:translate", nothingToPrepare, switchesTheToolOn<ToolAction::translate>},
        RowCase{"tool_a_role", "tool:roleCommandExpert", nothingToPrepare, switchesTheToolOn<ToolAction::roleCommandExpert>},
        // A tool of the application that the keyboard extension does not offer.
        RowCase{"tool_outside_the_table", "tool:voiceNote", nothingToPrepare, nullptr},
        RowCase{"tool_without_a_name", "tool:", nothingToPrepare, nullptr},
        RowCase{"letter_case_counts", "Settings", nothingToPrepare,
                [](HostEventScenario& t, const Before&) { EXPECT_FALSE(t.guideShown()); }},
        RowCase{"unknown", "open_everything", nothingToPrepare, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop and cancel rows follow the dictation: while recording they end it,
// while processing they only say so.
struct StopCase {
    const char* name;
    const char* action;
    // When true, the test presses the shortcut a second time and sends the action only once the
    // recording has become processing.
    bool whileProcessing;
    // Used only for the recording rows. The processing rows share the checks written in the test,
    // which returns before this would be called, so they pass null.
    void (*check)(HostEventScenario&);
};

class StopRowTest : public LaunchActionsTest, public ::testing::WithParamInterface<StopCase> {};

// One action text has two outcomes, depending on when it arrives. During recording it ends the
// dictation in the way its row checks; during processing it only raises an error toast, and the
// dictation must still reach its own end.
TEST_P(StopRowTest, FollowsTheDictation) {
    const StopCase& c = GetParam();
    prepareSignedIn();
    failTheStandbyOpening();
    // The 700 ms pause after the recording ends keeps the dictation in processing long enough for
    // the action to arrive there. Without it the final text could come first and the processing
    // rows would have nothing to interrupt.
    service.scriptStream({.afterFinish = std::vector{tools::StreamStep::pause(700ms),
                                                     tools::StreamStep::send({{"type", "final"},
                                                                              {"raw_transcript", kTranscript},
                                                                              {"output_text", kTranscript}}),
                                                     tools::StreamStep::close()}});
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().dictation.recording());
    advance(500ms, 100ms);
    if (c.whileProcessing) {
        pressShortcut();
        waitFor([&] { return state().dictation.processing(); }, "processing");
    }
    // Counted after the shortcut presses, so the toast waited for below is the one raised by the
    // action.
    const std::size_t toastsBefore = views.toasts().size();
    launchAction(Value(std::string(c.action)));
    if (c.whileProcessing) {
        waitFor([&] { return views.toasts().size() > toastsBefore; }, "the toast");
        EXPECT_EQ(views.toasts().back().text, QStringLiteral("正在处理上一段语音"));
        EXPECT_TRUE(views.toasts().back().isError);
        EXPECT_TRUE(state().dictation.processing()) << "the dictation under way goes on";
        // The dictation is followed to its end, which shows that the action did not leave it stuck
        // in processing.
        waitFor([&] { return !state().dictation.processing(); }, "the dictation's end");
        return;
    }
    c.check(*this);
}

// Both stop texts must lead to inserted text, including the one with a suffix after the colon.
// Cancelling must insert nothing.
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
                     // Both states are checked, because leaving recording alone could also mean
                     // that the dictation moved on to processing.
                     t.waitFor([&] { return !t.state().dictation.recording() && !t.state().dictation.processing(); },
                               "the cancel");
                     // An insertion that cancelling failed to prevent would come late, so some
                     // time passes before its absence is checked.
                     t.settle(std::chrono::milliseconds(300));
                     EXPECT_TRUE(t.host->insertedTexts.empty());
                 }},
        StopCase{"stop_while_processing", "dictate_stop", true, nullptr},
        StopCase{"cancel_while_processing", "dictate_cancel", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure stops the running drain but loses none of the actions behind it. If "phrase_add" fails
// in frame n, both "auth" actions run in one later frame, so the frames read n, m, m with m
// greater than n.
TEST_F(LaunchActionsTest, AFailingActionEndsTheDrainAndTheRestRunAfterAFrameWithTheErrorReported) {
    startAtTheShell();
    std::vector<std::string> reported;
    // No caller awaits the drain, so its exception can only be seen through the hook for detached
    // work. The hook lasts as long as this object and writes to `reported`, which is declared
    // first and so outlives it.
    base::ScopedDetachedExceptionHook hook([&](std::exception_ptr error) {
        try {
            // An `exception_ptr` gives no access to its message, so the error is thrown again here
            // to be caught by type.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.emplace_back(e.what());
        }
    });
    // The failing attempt is still listed in `presented()`, which is why three entries are
    // expected below and the first has a frame to compare.
    views.failToPresent(ViewKind::customPhraseEditor, "the editor broke");
    views.answerDismissed(ViewKind::authPage);
    const std::size_t presentedBefore = views.presented().size();
    // Three actions in one turn, before any frame: one drain takes them.
    for (const char* action : {"phrase_add", "auth", "auth"}) launchAction(Value(std::string(action)));
    // All three are still waiting, so no drain has started within this turn. Otherwise the later
    // frames could not show that a single drain was split by the failure.
    ASSERT_EQ(state().pendingLaunchActions.size(), 3u);
    waitFor([&] { return views.presentedCount(ViewKind::authPage) == 2; }, "the actions after the failure");
    waitForTheQueue();
    EXPECT_THAT(reported, ElementsAre("the editor broke"));
    // Each action's view notes the frame it was presented in.
    const auto& shown = views.presented();
    // Has to stop the test on failure, because the three entries below are read by index.
    ASSERT_EQ(shown.size(), presentedBefore + 3);
    const FakeViews::Presented& failed = shown[presentedBefore];
    const FakeViews::Presented& second = shown[presentedBefore + 1];
    const FakeViews::Presented& third = shown[presentedBefore + 2];
    EXPECT_EQ(failed.kind, ViewKind::customPhraseEditor);
    EXPECT_GT(second.frame, failed.frame) << "the rest wait for the next frame";
    EXPECT_EQ(third.frame, second.frame) << "and then run in one drain";
}

}  // namespace
}  // namespace orvane::app::testing
