// The host's calls on the shortcut and launch-intent channels: the reply to
// every method and action, the status menu's items and its consent step.
#include "tests/app/controller/host_event_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using channels::Value;
using controller::HomePage;
using controller::ViewKind;

// Plays the host's part by calling into the library on the shortcut and launch-intent channels,
// then checks the reply and what the call did. ReplyTest looks at the reply alone, where yes and
// no are booleans and none is a null value. The status menu's tests also follow the tab, the
// views, the calls back to the host and the consent dialog, and the last test ends real
// recordings. There statusItem returns a reply that is filled in later, so it must be awaited
// before its response is read.
enum class Reply { yes, no, none };

// One call and its expected reply. The arguments are a plain function pointer, so only lambdas
// without captures fit, and the value is built when the test runs rather than when the suite is
// registered.
struct ReplyCase {
    const char* name;
    bool launchChannel;
    const char* method;
    Value (*arguments)();
    Reply reply;
};

class HostEventsTest : public HostEventScenario {};
class ReplyTest : public HostEventsTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, AnswersAsTheHostExpects) {
    const ReplyCase& c = GetParam();
    startAtTheShell();
    // These answers are set before the call, because run waits for the reply and leaves no chance
    // to close a view in between.
    views.answerDismissed(ViewKind::authPage);  // a press while signed out asks for a login
    views.answerDismissed(ViewKind::microphonePickerSheet);
    FakeHostChannel& channel = c.launchChannel ? host->launchIntent : host->macosShortcuts;
    const channels::MethodResponse answer = run(host->callLibrary(channel, c.method, c.arguments()));
    // Holds for unknown methods too: they succeed with a null value, so Reply::none is not a
    // failed call.
    ASSERT_TRUE(answer.isSuccess()) << channels::debugText(answer);
    switch (c.reply) {
        case Reply::yes: EXPECT_EQ(answer.value()->asBool(), true); break;
        case Reply::no: EXPECT_EQ(answer.value()->asBool(), false); break;
        case Reply::none: EXPECT_TRUE(answer.value()->isNull()) << channels::debugText(*answer.value()); break;
    }
}

Value actionMap(const char* action) { return controller::mapOf("action", Value(std::string(action))); }
Value noArguments() { return Value(); }

// The two menus differ. A status item is answered with true even when its action is unknown or
// missing, while the overlay answers false to both and does not trim, so " finishRecording" is
// refused. A method also counts only on its own channel: launchAction gives true on the launch
// channel and null on the shortcut channel.
INSTANTIATE_TEST_SUITE_P(
    Methods, ReplyTest,
    ::testing::Values(
        ReplyCase{"capture_preview_without_a_capture", false, "shortcutCaptureChanged",
                  [] { return controller::mapOf("label", Value(std::string("⌘ K"))); }, Reply::yes},
        ReplyCase{"shortcut_press", false, "shortcutPressed", noArguments, Reply::yes},
        ReplyCase{"status_item", false, "statusItemAction", [] { return actionMap("openHistory"); }, Reply::yes},
        ReplyCase{"status_item_unknown", false, "statusItemAction", [] { return actionMap("quit"); }, Reply::yes},
        ReplyCase{"status_item_empty", false, "statusItemAction", noArguments, Reply::yes},
        ReplyCase{"overlay_finish", false, "voiceOverlayAction", [] { return actionMap("finishRecording"); }, Reply::yes},
        ReplyCase{"overlay_cancel", false, "voiceOverlayAction", [] { return actionMap("cancelRecording"); }, Reply::yes},
        ReplyCase{"overlay_microphone", false, "voiceOverlayAction", [] { return actionMap("chooseMicrophone"); },
                  Reply::yes},
        ReplyCase{"overlay_microphone_settings", false, "voiceOverlayAction",
                  [] { return actionMap("openMicrophoneSettings"); }, Reply::yes},
        ReplyCase{"overlay_accessibility_settings", false, "voiceOverlayAction",
                  [] { return actionMap("openAccessibilitySettings"); }, Reply::yes},
        ReplyCase{"overlay_finish_with_a_leading_blank", false, "voiceOverlayAction",
                  [] { return actionMap(" finishRecording"); }, Reply::no},
        ReplyCase{"overlay_unknown", false, "voiceOverlayAction", [] { return actionMap("openHome"); }, Reply::no},
        ReplyCase{"overlay_without_arguments", false, "voiceOverlayAction", noArguments, Reply::no},
        ReplyCase{"unknown_on_the_shortcut_channel", false, "launchAction", [] { return Value(std::string("x")); },
                  Reply::none},
        ReplyCase{"launch_action", true, "launchAction", [] { return Value(std::string("x")); }, Reply::yes},
        ReplyCase{"launch_drain", true, "launchAction", [] { return Value(std::string("__drain_launch_actions__")); },
                  Reply::yes},
        ReplyCase{"launch_without_arguments", true, "launchAction", noArguments, Reply::yes},
        ReplyCase{"unknown_on_the_launch_channel", true, "openUrl", [] { return actionMap("x"); }, Reply::none}),
    [](const auto& info) { return std::string(info.param.name); });

// Each status-menu item reaches its operation; the action is trimmed.
struct StatusCase {
    const char* name;
    const char* action;
    // The host methods the item asks for besides the reads of the pages.
    std::vector<std::string> opened;
    // A plain function pointer cannot capture the test, so the scenario is passed in. It runs
    // last, after the checks that all items share.
    void (*check)(HostEventScenario&);
};

class StatusItemTest : public HostEventsTest, public ::testing::WithParamInterface<StatusCase> {};

// What the items may ask the host to open.
bool opensSomething(const std::string& method) { return method.starts_with("open"); }

TEST_P(StatusItemTest, ReachesItsOperation) {
    const StatusCase& c = GetParam();
    startAtTheShell();
    // A start-up check still under way could raise the count after the baseline is taken and pass
    // for one started by the menu.
    waitFor([&] { return !state().checkingAppVersion; }, "the start-up's version check");
    views.answerDismissed(ViewKind::microphonePickerSheet);
    // No item leads to the tools tab, so finding it still selected afterwards shows that the item
    // moved nothing.
    views.home()->actions.selectTab(ui::AppTab::tools);
    views.pumpFrame();
    // The three baselines are taken after the start-up and the tab change, so that only what the
    // item causes is counted.
    const std::size_t hostCalls = host->records().size();
    const std::size_t checks = versionChecks();
    const std::size_t accessibilityReads = host->count("checkAccessibilityPermission");
    const auto reply = statusItem(c.action);
    settle();
    // Has to be checked before the clock moves on, since a settings pane's later re-read would
    // raise the count.
    EXPECT_EQ(host->count("checkAccessibilityPermission"), accessibilityReads) << "no item reads the permissions";
    // A settings pane re-reads its permission 600 ms after it opened, and replies then.
    advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
    waitForReply(reply, "the item's reply");
    EXPECT_EQ(reply->response.value()->asBool(), true);
    // Only methods beginning with "open" are kept, so the reads made by a newly shown page do not
    // disturb the comparison. What remains must match the expected list in order as well.
    std::vector<std::string> opened;
    for (const std::string& method : hostMethodsSince(hostCalls))
        if (opensSomething(method)) opened.push_back(method);
    EXPECT_EQ(opened, c.opened);
    // Decided by the case's name and not by its action, so renaming the case changes what is
    // expected. The microphone picker below is tied to its case in the same way.
    const bool checksForUpdates = std::string_view(c.name) == "check_updates";
    EXPECT_EQ(versionChecks(), checks + (checksForUpdates ? 1 : 0));
    EXPECT_EQ(toasted(QStringLiteral("当前已是最新版本")), checksForUpdates) << "the menu's check always reports";
    EXPECT_EQ(views.presentedCount(ViewKind::microphonePickerSheet), std::string_view(c.name) == "choose_microphone");
    c.check(*this);
}

// For the items that must leave the user on the tab chosen at the start of the test.
void onTheTools(HostEventScenario& t) { EXPECT_EQ(t.state().tab, ui::AppTab::tools); }

// The action is trimmed but its letter case is kept: "  openHistory " reaches the records, while
// "openhome" matches nothing and leaves the tools tab. Finishing while idle likewise changes no
// tab and is still answered with true.
INSTANTIATE_TEST_SUITE_P(
    Items, StatusItemTest,
    ::testing::Values(
        StatusCase{"open_home", "openHome", {}, [](HostEventScenario& t) { EXPECT_EQ(t.state().tab, ui::AppTab::home); }},
        StatusCase{"open_history_trimmed", "  openHistory ", {},
                   [](HostEventScenario& t) { EXPECT_EQ(t.state().tab, ui::AppTab::records); }},
        StatusCase{"open_settings", "openSettings", {},
                   [](HostEventScenario& t) {
                       EXPECT_EQ(t.state().tab, ui::AppTab::mine);
                       EXPECT_TRUE(t.guideShown());
                       EXPECT_FALSE(t.home->setupGuide().macosSetupRefreshTimer().isActive())
                           << "the menu starts no refresh";
                   }},
        StatusCase{"microphone_settings", "openMicrophoneSettings", {"openMicrophoneSettings"}, onTheTools},
        StatusCase{"accessibility_settings", "openAccessibilitySettings", {"openAccessibilitySettings"}, onTheTools},
        StatusCase{"choose_microphone", "chooseMicrophone", {}, onTheTools},
        StatusCase{"check_updates", "checkUpdates", {}, onTheTools},
        StatusCase{"finish_while_idle", "finishRecording", {}, onTheTools},
        StatusCase{"letter_case_counts", "openhome", {}, onTheTools}),
    [](const auto& info) { return std::string(info.param.name); });

// Without consent the consent dialog comes first; only an acceptance lets
// the item run.
struct ConsentCase {
    const char* name;
    bool accept;
};

class StatusItemConsentTest : public HostEventsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(StatusItemConsentTest, ShowsTheDialogFirst) {
    storeGuideCompleted();
    host->accessibilityGranted = true;
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the start-up dialog");
    // Declining leaves the controller running on the declined page without consent, which is the
    // state the menu item has to start from.
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    waitFor([&] { return views.home() && views.home()->page == HomePage::consentDeclined; }, "the declined page");

    const auto reply = statusItem("openHistory");
    // The first dialog was closed above, so one open dialog here is a new one raised by the item.
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog again");
    EXPECT_FALSE(reply->done) << "the item waits for the dialog";
    EXPECT_EQ(state().tab, ui::AppTab::home);
    views.close(controller::PrivacyConsentAnswer{.agreed = GetParam().accept});
    waitForReply(reply, "the item's reply");
    // The reply is true after a refusal as well. Whether the item ran shows only in the tab:
    // records after an acceptance, still home otherwise.
    EXPECT_EQ(reply->response.value()->asBool(), true);
    EXPECT_EQ(state().tab, GetParam().accept ? ui::AppTab::records : ui::AppTab::home);
    EXPECT_EQ(state().privacyConsentAccepted, GetParam().accept);
}

INSTANTIATE_TEST_SUITE_P(Answers, StatusItemConsentTest,
                         ::testing::Values(ConsentCase{"declined", false}, ConsentCase{"accepted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both actions end the recording and are answered, but only finishing hands text to the host;
// cancelling must insert nothing.
TEST_F(HostEventsTest, TheStatusMenusFinishAndCancelEndARecording) {
    for (const char* action : {"finishRecording", "cancelRecording"}) {
        SCOPED_TRACE(action);
        // Only the first round launches. The second goes on with the same controller, so it also
        // shows that a recording can start again after one was finished.
        if (!home) {
            prepareSignedIn();
            launch();
        }
        // The list of inserted texts carries over between the rounds, so each is measured against
        // its own starting count.
        const std::size_t inserted = host->insertedTexts.size();
        const auto start = pressShortcut();
        waitForReply(start, "the start");
        ASSERT_TRUE(state().dictation.recording());
        advance(1300ms, 100ms);
        const auto reply = statusItem(action);
        waitForReply(reply, "the item's reply");
        // The reply does not prove that the work is over, so the test waits until neither
        // recording nor processing is reported.
        waitFor([&] { return !state().dictation.recording() && !state().dictation.processing(); },
                "the end of the recording");
        // Leaves time for a late insertion, which would otherwise go unnoticed after a cancel.
        settle(300ms);
        EXPECT_EQ(host->insertedTexts.size(), inserted + (std::string(action) == "finishRecording" ? 1 : 0));
    }
}

}  // namespace
}  // namespace orvane::app::testing
