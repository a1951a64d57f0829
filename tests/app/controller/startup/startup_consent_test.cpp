// Start-up and the consent gate: what loads in which order, what runs before
// and after consent, and what a failed load falls back to.
#include "tests/app/controller/controller_scenario.h"

#include "app/keyboard/pinyin_prediction_lexicon.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace orvane::app::testing {
namespace {

using controller::HomePage;
using controller::ViewKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The service paths that are not the reference service's own bookkeeping.
std::size_t countPath(const std::vector<std::string>& paths, std::string_view prefix) {
    // A path counts when it begins with the prefix, so "/v1/runtime-config/" takes in every path
    // below it, and "/health" would also match a longer path with that beginning.
    return std::count_if(paths.begin(), paths.end(), [&](const std::string& path) { return path.starts_with(prefix); });
}

// The fixture adds nothing to the scenario. Each test sets up the store and the host before
// startController(), because the load reads them at once and later changes would miss it.
class StartupConsentTest : public ControllerScenario {};

TEST_F(StartupConsentTest, FirstStartShowsTheSplashThenTheDialogAfterTheFirstFrameAndAnHourBringsNoRequest) {
    // With the input method missing, the preparation has to install it, which makes that step
    // visible in the host's records.
    host->inputMethodInstalled = false;
    startController();
    // Checked directly after the start, before any wait lets the load finish or a frame pass.
    EXPECT_EQ(views.presentedCount(ViewKind::privacyConsent), 0) << "the dialog waits for the load and a frame";
    waitFor([&] { return state().loaded; }, "the load");
    waitFor([&] { return views.presentedCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    ASSERT_TRUE(views.home().has_value());
    EXPECT_EQ(views.home()->page, HomePage::splash) << "the splash stays while the dialog is open";

    // The host still prepares (here: installs) the input method and learns
    // its clipboard configuration.
    waitFor([&] { return host->count("installInputMethod") == 1; }, "the input method's installation");
    EXPECT_EQ(host->count("prepareInputMethod"), 1);
    EXPECT_TRUE(host->inputMethodInstalled);
    EXPECT_EQ(host->count("configure"), 1);

    // An hour in steps of 3 s makes 1200 steps, so short timers fire many times before the checks
    // below look for requests that must not exist.
    advance(1h, 3s);
    settle();
    EXPECT_THAT(servicePaths(), IsEmpty());
    EXPECT_EQ(host->count("registerVoiceShortcuts"), 0);
    EXPECT_THAT(neighbourCalls, ElementsAre("resolveAppVersion")) << "only the load's read, no lexicon sync";
    EXPECT_EQ(views.presentedCount(ViewKind::privacyConsent), 1) << "one dialog at a time";
    EXPECT_EQ(host->count("configure"), 1);
    EXPECT_TRUE(promotion.configurations().empty()) << "no promotion configuration before consent";
    EXPECT_FALSE(state().desktopUpdateTimer.isActive()) << "no hourly version check before consent";
}

// The clipboard poll ticks from the start; without consent neither of its
// steps reaches the service or the host, even with a stored session. The
// same poll reaches both within one period once the user accepts.
TEST_F(StartupConsentTest, AnHourOfClipboardPollsBeforeConsentReachesNeitherServiceNorHost) {
    // With a session stored, the missing consent is the one thing that can hold the poll back;
    // signed out, the test would pass for the wrong reason.
    storeDemoSession();
    startController();
    waitFor([&] { return views.presentedCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    advance(1h, 1min);
    settle();
    EXPECT_THAT(servicePaths(), IsEmpty());
    EXPECT_EQ(host->count("refresh"), 0);
    EXPECT_EQ(host->count("writeClipboardContent"), 0);
    EXPECT_TRUE(state().cloudClipboardPollTimer.isActive()) << "the poll ran all along";

    ASSERT_TRUE(views.close(controller::PrivacyConsentAnswer{.agreed = true}));
    waitFor([&] { return state().postPrivacyServicesStarted; }, "the post-consent services");
    settle();
    // Both counts are taken after settling, so the traffic that acceptance itself causes is not
    // mistaken for the poll's tick.
    const int refreshesAtConsent = host->count("refresh");
    const std::size_t pullsAtConsent = service.requestsTo(QStringLiteral("/v1/clipboard/items")).size();
    advance(3s, 1s);
    waitFor([&] {
        // Both steps must grow past their own starting count; one of them alone does not end the
        // wait.
        return host->count("refresh") > refreshesAtConsent &&
               service.requestsTo(QStringLiteral("/v1/clipboard/items")).size() > pullsAtConsent;
    }, "the poll's next tick at the host and the service");
}

// User actions that reach the service wait for consent: each first shows the
// consent dialog; declining ends it without a request, accepting runs it.
struct GatedActionCase {
    // The two functions are plain pointers, so the lambdas below can capture nothing and work
    // through their arguments. ran() is polled until true after accepting and must be false after
    // declining, so it may only test something the action causes, not something the start already
    // did.
    const char* name;
    void (*call)(const ui::AppUiActions&);
    bool (*ran)(ControllerScenario&);
};

// Each case runs through both tests below, once with the second dialog declined and once with it
// accepted.
class ConsentGateTest : public ControllerScenario, public ::testing::WithParamInterface<GatedActionCase> {
protected:
    // Refuses the start's own dialog, then calls the action from the declined page. It returns
    // with the second dialog open, and the test has to answer it.
    void declineTheFirstDialog() {
        startController();
        waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
        views.close(controller::PrivacyConsentAnswer{.agreed = false});
        waitFor([&] { return views.home()->page == HomePage::consentDeclined; }, "the declined page");
        GetParam().call(views.home()->actions);
        waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog the action asks for");
    }
};

TEST_P(ConsentGateTest, DecliningEndsTheActionWithoutARequest) {
    declineTheFirstDialog();
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    // Settling gives a request that was wrongly started time to arrive; without it the checks for
    // absence could pass too early.
    settle();
    EXPECT_THAT(servicePaths(), IsEmpty());
    EXPECT_FALSE(GetParam().ran(*this));
    EXPECT_TRUE(promotion.configurations().empty());
    EXPECT_FALSE(state().desktopUpdateTimer.isActive());
}

TEST_P(ConsentGateTest, AcceptingRunsTheAction) {
    declineTheFirstDialog();
    views.close(controller::PrivacyConsentAnswer{.agreed = true});
    waitFor([&] { return GetParam().ran(*this); }, GetParam().name);
    EXPECT_TRUE(state().desktopUpdateTimer.isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ConsentGateTest,
    ::testing::Values(
        GatedActionCase{"checkAppVersion", [](const ui::AppUiActions& a) { a.checkAppVersion(); },
                        // accepting also starts the automatic check, which the manual one then finds running
                        [](ControllerScenario& s) {
                            return !s.service.requestsTo(QStringLiteral("/v1/projects/duvur-odozu-vidaru/versions/check"))
                                        .empty();
                        }},
        GatedActionCase{"refreshPromotionConfig", [](const ui::AppUiActions& a) { a.refreshPromotionConfig(); },
                        [](ControllerScenario& s) {
                            // Being configured is not enough here, because acceptance configures
                            // the client by itself and shows no notice. The success notice proves
                            // that the manual refresh went on after the dialog.
                            return s.promotion.isConfigured() &&
                                   std::any_of(s.views.toasts().begin(), s.views.toasts().end(), [](const auto& toast) {
                                       return toast.text == QStringLiteral("推广配置已刷新");
                                   });
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// Acceptance is followed in two rounds: first the steps it must cause, each counted and put in
// order, then a second start of the services, which must repeat none of them except the lexicon
// sync.
TEST_F(StartupConsentTest, AcceptingRunsThePostConsentStepsOnceInOrderAndReachesTheService) {
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    settle();
    // The load has already read the version once. Clearing after the settle leaves only calls
    // caused by the acceptance for the ordered comparison below.
    neighbourCalls.clear();
    // Marks where the load's host calls end, so that the order below is taken from later records
    // only.
    const std::size_t hostCallsBefore = host->records().size();
    ASSERT_TRUE(promotion.configurations().empty());
    ASSERT_FALSE(state().desktopUpdateTimer.isActive());
    ASSERT_TRUE(views.close(controller::PrivacyConsentAnswer{.agreed = true}));
    waitFor([&] {
        const auto paths = servicePaths();
        // Each count must be exactly 1, so a step that ran twice would fail the wait just like one
        // that never ran.
        return countPath(paths, "/v1/account/usage-quota/") == 1 && countPath(paths, "/health") == 1 &&
               countPath(paths, "/v1/runtime-config/") == 1 && countPath(paths, "/v1/client/startup") == 1;
    }, "the post-consent requests");
    EXPECT_TRUE(state().privacyConsentAccepted);
    EXPECT_TRUE(state().postPrivacyServicesStarted);
    EXPECT_EQ(views.home()->page, HomePage::macosSetupGuide) << "a fresh store never completed the guide";
    EXPECT_EQ(host->count("registerVoiceShortcuts"), 1);
    waitFor([&] {
        return countPath(servicePaths(), "/v1/projects/duvur-odozu-vidaru/versions/check") == 1 &&
               promotion.configurations().size() == 1 && host->count("consumeLaunchAction") == 2;
    }, "the version check, the promotion and the launch actions");
    // The lexicon sync first, then the start-up report's version read, then
    // the version check's own.
    EXPECT_THAT(neighbourCalls, ElementsAre("syncPublicLexicon", "resolveAppVersion", "resolveAppVersion"));
    EXPECT_TRUE(state().desktopUpdateTimer.isActive()) << "the hourly checks started";
    // At the host, in the order asked: the microphones, the report's device
    // facts, then the services' own pull of launch actions and the one the
    // dialog asked for while it ran.
    std::vector<std::string> steps;
    // Starts at the first record added after the mark. Only three methods are kept, since other
    // host calls may fall between them and their order is not fixed here.
    for (auto record = host->records().begin() + std::ptrdiff_t(hostCallsBefore); record != host->records().end();
         ++record) {
        if (record->method == "listAudioInputDeviceUIDs" || record->method == "getDeviceInfo" ||
            record->method == "consumeLaunchAction")
            steps.push_back(record->method);
    }
    EXPECT_THAT(steps, ElementsAre("listAudioInputDeviceUIDs", "getDeviceInfo", "consumeLaunchAction",
                                   "consumeLaunchAction"));
    EXPECT_EQ(run(store->loadPrivacyConsentAccepted()), true);

    settle();
    // The second round starts from a quiet state: the settle lets remaining work end, then the
    // list is cleared and the counts are noted for comparison.
    neighbourCalls.clear();
    const std::vector<std::string> pathsBefore = servicePaths();
    const int devicesBefore = host->count("listAudioInputDeviceUIDs");
    const int consumesBefore = host->count("consumeLaunchAction");
    // The services are already marked as started, so this call must skip the requests, the
    // microphone list, the launch actions and the promotion, and only sync the lexicon.
    home->startup().startPostPrivacyServices(std::nullopt);
    settle();
    EXPECT_THAT(neighbourCalls, ElementsAre("syncPublicLexicon")) << "a second start only syncs the lexicon";
    EXPECT_EQ(servicePaths(), pathsBefore);
    EXPECT_EQ(host->count("listAudioInputDeviceUIDs"), devicesBefore);
    EXPECT_EQ(host->count("consumeLaunchAction"), consumesBefore);
    EXPECT_EQ(promotion.configurations().size(), 1u);
}

TEST_F(StartupConsentTest, RefusingShowsTheDeclinedPageWhoseButtonOpensTheDialogAgain) {
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    views.close(controller::PrivacyConsentAnswer{.agreed = false});
    waitFor([&] { return views.home() && views.home()->page == HomePage::consentDeclined; }, "the declined page");
    EXPECT_FALSE(run(store->loadPrivacyConsentAccepted()));

    // The declined page's own callback opens the dialog, with no restart in between; accepting it
    // must also clear the declined flag checked below.
    views.home()->reviewConsent();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog again");
    views.close(controller::PrivacyConsentAnswer{.agreed = true});
    waitFor([&] { return state().postPrivacyServicesStarted; }, "the post-consent services");
    EXPECT_FALSE(state().privacyConsentDeclined);
    EXPECT_EQ(views.home()->page, HomePage::macosSetupGuide);
}

TEST_F(StartupConsentTest, NothingIsAskedOfTheHostBeforeEveryStoredValueIsIn) {
    // The prediction table is read among the stored values: its reader, on a
    // worker thread, holds the load until the test has looked at the host.
    std::promise<void> release;
    // The reader keeps its own copy of the future, which a shared future allows and a plain one
    // does not.
    const std::shared_future<void> released = release.get_future().share();
    // Atomic because the worker thread writes it while the test thread polls it.
    std::atomic<bool> reading = false;
    PinyinPredictionLexicon lexicon([&reading, released](std::string_view) {
        // Set before the blocking wait, so once the test sees it the worker is known to be inside
        // the read and the load is held there.
        reading = true;
        released.wait();
        return std::optional<std::string>("你\t好\n");
    });
    // The scenario receives only a pointer to these engines, which in turn use the lexicon. Both
    // are locals of this test, hence the explicit teardown at its end.
    const controller::KeyboardEngines engines = controller::builtInKeyboardEngines(&lexicon);
    keyboardEngines = &engines;
    storeConsent();
    startController();
    waitFor([&] { return reading.load(); }, "the table's read");
    settle();
    EXPECT_FALSE(state().loaded) << "the load waits for the table";
    EXPECT_TRUE(host->records().empty()) << "nothing is asked of the host while a stored value is still out";
    // Lets the reader return its one row, 你 and 好 separated by a tab, and with it the load goes
    // on.
    release.set_value();
    waitFor([&] { return state().loaded; }, "the load");
    EXPECT_FALSE(lexicon.candidates("你").empty()) << "the load waited for the table";
    std::vector<std::string> reads = host->methods();
    // Keeps the first five calls at most. With fewer records, the smaller size avoids padding the
    // list with empty names, so a mismatch shows what was really called.
    reads.resize(std::min<std::size_t>(reads.size(), 5));
    EXPECT_THAT(reads, ElementsAre("checkAccessibilityPermission", "isInputMethodInstalled", "getPinyinInputScheme",
                                   "getInputPreferences", "checkMicrophonePermission"));
    // The controller goes first, while the lexicon and the engines it uses still exist, and then
    // the pointer is cleared. Left to the fixture, the controller would be destroyed after these
    // locals.
    home.reset();
    keyboardEngines = nullptr;
}

// inject() runs after the store is filled and before the start, so a case can replace anything the
// load will call.
struct LoadFailureCase {
    const char* name;
    void (*inject)(ControllerScenario&);
};

class LoadFailureTest : public ControllerScenario, public ::testing::WithParamInterface<LoadFailureCase> {};

// Consent and the completed guide are stored on purpose: the dialog and the unaccepted state then
// show that a failed load drops even values that could be read.
TEST_P(LoadFailureTest, FallsBackToDefaultsWithTheNoticeAndAsksForConsentAgain) {
    storeConsent();
    storeGuideCompleted();
    host->inputMethodInstalled = false;  // a preparation would install it
    GetParam().inject(*this);
    startController();
    waitFor([&] { return views.presentedCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    EXPECT_TRUE(state().loaded);
    EXPECT_FALSE(state().privacyConsentAccepted) << "the defaults do not hold the stored consent";
    EXPECT_EQ(state().appError, "本地配置加载失败，已使用默认配置");
    ASSERT_FALSE(views.toasts().empty());
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("本地配置加载失败，已使用默认配置"));
    EXPECT_TRUE(views.toasts().back().isError);
    ASSERT_TRUE(state().selectedProfile.has_value());
    EXPECT_EQ(state().selectedProfile->id, "general");
    EXPECT_EQ(state().profiles.size(), 4u);
    // All the checks below are for absence, so pending work gets the chance to run first.
    settle();
    EXPECT_EQ(host->count("prepareInputMethod"), 0) << "the input method is not prepared";
    EXPECT_EQ(host->count("installInputMethod"), 0);
    EXPECT_EQ(host->count("configure"), 0);
    EXPECT_EQ(host->count("registerVoiceShortcuts"), 0);
    EXPECT_THAT(servicePaths(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, LoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"version",
                        [](ControllerScenario& s) {
                            s.resolveAppVersion = []() -> QCoro::Task<controller::RunningVersion> {
                                // The co_return after the throw is never reached, but it makes the
                                // lambda a coroutine. The exception is therefore kept in the task
                                // and reaches whoever awaits it; without it the call itself would
                                // throw.
                                throw std::runtime_error("no bundle");
                                co_return controller::RunningVersion{};
                            };
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// The prediction table's load never fails towards the start-up: a missing or
// unreadable table leaves the keyboard without predictions and the stored
// values, consent included, load as usual.
struct PredictionTableCase {
    const char* name;
    // The reader stands in for the table's file. It may give no value, throw or give bad bytes,
    // and the test expects the same result from all three.
    PinyinPredictionLexicon::AssetReader reader;
};

class UnreadablePredictionTableTest : public ControllerScenario,
                                      public ::testing::WithParamInterface<PredictionTableCase> {};

// Contrast with the load failure above: here the stored consent must survive, the shell must open
// without a dialog, and only the predictions are missing.
TEST_P(UnreadablePredictionTableTest, IsNoLoadFailure) {
    PinyinPredictionLexicon lexicon(GetParam().reader);
    const controller::KeyboardEngines engines = controller::builtInKeyboardEngines(&lexicon);
    keyboardEngines = &engines;
    storeConsent();
    storeGuideCompleted();
    host->accessibilityGranted = true;
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    EXPECT_TRUE(state().privacyConsentAccepted) << "the stored consent was read";
    EXPECT_EQ(views.home()->page, HomePage::shell);
    settle();
    // Only the load's own message is excluded, so another error may stand here. An absent error
    // becomes an empty string and passes.
    EXPECT_NE(state().appError.value_or(""), "本地配置加载失败，已使用默认配置");
    // The notices are searched as well, because the application error can be cleared later in the
    // start while a notice remains on record.
    EXPECT_TRUE(std::none_of(views.toasts().begin(), views.toasts().end(), [](const auto& toast) {
        return toast.text == QStringLiteral("本地配置加载失败，已使用默认配置");
    }));
    EXPECT_EQ(views.presentedCount(ViewKind::privacyConsent), 0);
    EXPECT_TRUE(lexicon.candidates("你").empty());
    // The shortcuts are registered only after consent, so this wait shows that the start went on
    // past the load to the services.
    waitFor([&] { return host->count("registerVoiceShortcuts") == 1; }, "the post-consent start");
    // Same order as in the test that holds the load: the controller ends before the local engines
    // and lexicon it points to.
    home.reset();
    keyboardEngines = nullptr;
}

// The last reader gives a row of the right shape, two fields with a tab and a line end, but the
// bytes 0xFF and 0xFE never occur in UTF-8, so the text is what is refused and not the layout.
INSTANTIATE_TEST_SUITE_P(
    Readers, UnreadablePredictionTableTest,
    ::testing::Values(
        PredictionTableCase{"missing", [](std::string_view) { return std::optional<std::string>(); }},
        PredictionTableCase{"reader_throws",
                            [](std::string_view) -> std::optional<std::string> {
                                throw std::runtime_error("table unreadable");
                            }},
        PredictionTableCase{"not_utf8", [](std::string_view) { return std::optional<std::string>("\xff\t\xfe\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupConsentTest, AHostFailingEveryCallIsNotALoadFailure) {
    storeConsent();
    // Set before the start, so that the very first host reads of the load fail too.
    host->failEveryCall = true;
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    EXPECT_TRUE(state().privacyConsentAccepted);
    // The input method's preparation may still report its failed installation.
    EXPECT_NE(state().appError.value_or(""), "本地配置加载失败，已使用默认配置");
    // With no answer from the host the setup keeps a usable value for each read: the full scheme
    // here, and accessibility not granted below.
    EXPECT_EQ(state().setup.macosPinyinInputScheme(), "full_pinyin");
    EXPECT_FALSE(state().setup.macosAccessibilityGranted());
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("check macos accessibility failed: "));
}

// The guide is hidden only when it was completed and accessibility is granted; with either missing
// it shows. For example, completed without accessibility gives shown = true.
struct GuideCase {
    bool completed;
    bool accessibility;
    bool shown;
};

class GuideRuleTest : public ControllerScenario, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideRuleTest, DecidesAtStartUpAndAtAcceptance) {
    const GuideCase c = GetParam();
    if (c.completed) storeGuideCompleted();
    host->accessibilityGranted = c.accessibility;
    // At start-up with stored consent.
    storeConsent();
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    // The rule, the refresh timer and the page must agree. A timer running without the guide would
    // keep asking the host for nothing, and a guide without the timer would not notice a change.
    EXPECT_EQ(state().setup.needsMacosVoiceSetup(), c.shown);
    EXPECT_EQ(home->setupGuide().macosSetupRefreshTimer().isActive(), c.shown);
    EXPECT_EQ(views.home()->page, c.shown ? HomePage::macosSetupGuide : HomePage::shell);
}

INSTANTIATE_TEST_SUITE_P(CompletedTimesAccessibility, GuideRuleTest,
                         ::testing::Values(GuideCase{false, false, true}, GuideCase{false, true, true},
                                           GuideCase{true, false, true}, GuideCase{true, true, false}));

// A fresh store has no completed guide, which with consent would show it whatever accessibility
// says. Consent is thus the only reason it stays away here.
TEST_F(StartupConsentTest, WithoutConsentTheGuideIsNeverNeeded) {
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    EXPECT_FALSE(state().setup.needsMacosVoiceSetup());
    EXPECT_FALSE(home->setupGuide().macosSetupRefreshTimer().isActive());
}

TEST_F(StartupConsentTest, LaterHidesTheGuideForTheRunStoresTheShownVersionAndStopsTheRefresh) {
    storeConsent();
    startController();
    waitFor([&] { return state().setup.needsMacosVoiceSetup(); }, "the guide");
    // The input method's preparation reads the status too; it ends first.
    waitFor([&] { return home->inputMethod().macosInputMethodReadyFuture() == nullptr; },
            "the input method's preparation");
    // Counted as a difference because the load and the preparation have already read the same
    // status.
    const int readsBefore = host->count("isInputMethodInstalled");
    advance(3s, 1s);
    settle();
    EXPECT_EQ(host->count("isInputMethodInstalled") - readsBefore, 3) << "one refresh a second while it shows";

    views.home()->dismissSetupGuide();
    waitFor([&] { return views.home()->page == HomePage::shell; }, "the shell");
    EXPECT_FALSE(home->setupGuide().macosSetupRefreshTimer().isActive());
    const int readsAfter = host->count("isInputMethodInstalled");
    // Five more seconds would bring five more reads if the timer still ran, so an unchanged count
    // shows that it stopped and was not merely hidden with the page.
    advance(5s, 1s);
    EXPECT_EQ(host->count("isInputMethodInstalled"), readsAfter);
    settle();
    EXPECT_FALSE(run(store->loadMacosVoiceSetupGuideCompleted())) << "a dismissal is not a completion";
}

TEST_F(StartupConsentTest, StoredDesktopKeyboardIsTurnedOffAndSaved) {
    // The settings are loaded, changed in one field and saved again, so every other value stays as
    // the store gives it.
    AppSettings settings = run(store->loadSettings());
    settings.useBuiltInDesktopKeyboard = true;
    run(store->saveSettings(settings));
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    EXPECT_FALSE(state().settings.useBuiltInDesktopKeyboard);
    // Read back from the store, since correcting only the state in memory would bring the old
    // value back at the next start.
    EXPECT_FALSE(run(store->loadSettings()).useBuiltInDesktopKeyboard);
}

TEST_F(StartupConsentTest, AStoredSingleShortcutWithoutAListIsWrittenAsAList) {
    run(store->saveMacosVoiceShortcutConfigJson(MacosVoiceShortcutConfig::fromPreset().toStorageJson()));
    // Guards the premise: were a list already stored, the test would pass without any conversion
    // taking place.
    ASSERT_FALSE(run(store->loadMacosVoiceShortcutConfigsJson()).has_value());
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    // The list is written back by the start itself, so the test settles before it reads the store.
    settle();
    const auto list = run(store->loadMacosVoiceShortcutConfigsJson());
    ASSERT_TRUE(list.has_value());
    // Compared with the shortcuts in use, put in the same form, so that the stored list and the
    // running state cannot differ.
    EXPECT_EQ(*list, MacosVoiceShortcutConfig::listToStorageJson(state().setup.macosVoiceShortcuts()));
}

}  // namespace
}  // namespace orvane::app::testing

namespace orvane::app::testing {
namespace {

// The standby recognition session belongs to the consented, signed-in state:
// none opens while the dialog waits, one opens once it is accepted.
TEST_F(StartupConsentTest, TheStandbySessionOpensOnlyAfterConsent) {
    // The session is stored so that consent is the only condition still missing when the first
    // check is made.
    storeDemoSession();
    startController();
    waitFor([&] { return views.openCount(controller::ViewKind::privacyConsent) == 1; }, "the consent dialog");
    settle(200ms);
    EXPECT_TRUE(service.streams().empty()) << "no standby before consent";
    ASSERT_TRUE(views.close(controller::PrivacyConsentAnswer{.agreed = true}));
    waitFor([&] {
        const auto streams = service.streams();
        // Waits for the first message and not just the stream, because the parsing below takes the
        // front of both lists, which must not be empty.
        return !streams.empty() && !streams.front().received.empty();
    }, "the standby's start message");
    const auto start = base::Json::parse(service.streams().front().received.front().head.toStdString());
    EXPECT_EQ(start["mode"], "dictate");
    EXPECT_EQ(start["process_text"], true);
    waitFor([&] { return logs.allMessages().find("dictation standby ready: ") != std::string::npos; },
            "the standby's ready");
}

// The application opened through its URL before consent: the host keeps
// "settings" and asks for a drain; nothing is pulled until consent, and the
// pull that follows the acceptance shows the guide.
TEST_F(StartupConsentTest, ALaunchActionWaitsForConsentAtTheHost) {
    // A completed guide and granted accessibility would normally lead to the shell after consent.
    // If the guide appears all the same, it can only come from the launch action.
    storeGuideCompleted();
    host->accessibilityGranted = true;
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the consent dialog");
    host->launchActions = {"settings"};
    // The host announces that actions are waiting. The library answers true although it pulls
    // nothing yet, so the answer confirms the message and not the pull.
    const channels::MethodResponse reply = run(host->callLibrary(
        host->launchIntent, "launchAction", channels::Value(std::string("__drain_launch_actions__"))));
    EXPECT_EQ(reply.value()->asBool(), true);
    advance(1h, 3s);
    settle();
    EXPECT_EQ(host->count("consumeLaunchAction"), 0);
    // Nothing is queued on this side either: until consent the action exists only at the host, and
    // a pull made too early would empty the list checked below.
    EXPECT_TRUE(state().pendingLaunchActions.empty());
    EXPECT_THAT(host->launchActions, ElementsAre("settings")) << "the host still holds it";

    views.close(controller::PrivacyConsentAnswer{.agreed = true});
    waitFor([&] { return views.home() && views.home()->page == HomePage::macosSetupGuide; }, "the guide");
    // The pull takes the action away from the host, so the same one cannot be handed out a second
    // time.
    EXPECT_TRUE(host->launchActions.empty());
    EXPECT_TRUE(home->setupGuide().macosSetupRefreshTimer().isActive());
}

}  // namespace
}  // namespace orvane::app::testing
