// The start-up report as the service receives it, the health check's reads of
// the runtime configuration, and dispose in the middle of work.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"
#include "platform/channels/method_response.h"

#include <gmock/gmock.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

// Controllers are started against a scripted service and a fake host, then judged by the requests
// the service received, the state and the timers left behind. The report and configuration tests
// go through `startWithConsent`, because that work belongs to the services started after consent.
// The dispose and destruction tests start the controller directly instead and stop it while
// answers are still outstanding. Those answers are delivered afterwards, and enough time passes
// for any effect to show before the checks.
class LifecycleTest : public ControllerScenario {
protected:
    // Consent, the finished guide and the accessibility right are stored before the start, so the
    // controller finds them in place and goes through to the post-consent services without a
    // dialog. The facts can be replaced to give the machine another name.
    void startWithConsent(controller::PlatformFacts facts = defaultFacts()) {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController(std::move(facts));
        waitFor([&] { return state().postPrivacyServicesStarted; }, "the post-consent services");
    }

    // Waits for exactly one request, so a report sent twice at once does not pass as the expected
    // one. The check for an empty list keeps `front()` from being called when no report came.
    base::Json startupReport() {
        waitFor([&] { return service.requestsTo(QStringLiteral("/v1/client/startup")).size() == 1; }, "the report");
        const auto requests = service.requestsTo(QStringLiteral("/v1/client/startup"));
        return requests.empty() ? base::Json() : base::Json::parse(requests.front().body.toStdString());
    }
};

struct ReportCase {
    const char* name;
    // Decides where the body comes from: the host's own device details, or the name and system
    // version in the platform facts.
    bool hostAnswers;
    // The machine name in the platform facts. It must not appear in the report when the host
    // answers.
    const char* hostName;
    const char* expectedDeviceName;
    const char* expectedModel;
    const char* expectedOsVersion;
};

class StartupReportTest : public LifecycleTest, public ::testing::WithParamInterface<ReportCase> {};

// With an answering host, "studio-mac" is ignored in favour of the host's name and model. With a
// silent host, that name fills both fields. " localhost " says nothing about the machine even
// after trimming, so both fields become "macOS device".
TEST_P(StartupReportTest, BodyAsTheServiceReceivesIt) {
    const ReportCase c = GetParam();
    host->answersDeviceInfo = c.hostAnswers;
    controller::PlatformFacts facts = defaultFacts();
    facts.hostName = c.hostName;
    startWithConsent(facts);
    const base::Json body = startupReport();
    // A missing field reads as empty text, and each expected value is non-empty, so a dropped
    // field fails the comparison.
    EXPECT_EQ(body.value("device_name", ""), c.expectedDeviceName);
    EXPECT_EQ(body.value("device_model", ""), c.expectedModel);
    EXPECT_EQ(body.value("os_type", ""), "macOS");
    EXPECT_EQ(body.value("os_version", ""), c.expectedOsVersion);
    EXPECT_EQ(body.value("app_version", ""), "1.0.12+43");
    if (!c.hostAnswers) {
        // The missing answer is logged but does not hold back the report, whose body was already
        // read above.
        EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("native device info unavailable: "));
    }
    // Once per run, even when asked again.
    base::detach(home->startup().reportAppStartup());
    settle();
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/client/startup")).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, StartupReportTest,
    ::testing::Values(
        ReportCase{"host_answers", true, "studio-mac", "测试的 Mac", "Mac14,2", "Version 14.5 (Build 23F79)"},
        ReportCase{"host_silent_machine_name", false, "studio-mac", "studio-mac", "studio-mac", "Darwin 23.5.0"},
        ReportCase{"host_silent_placeholder_name", false, " localhost ", "macOS device", "macOS device",
                   "Darwin 23.5.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The number of reads tells the modes apart: the start makes one, a read limited to once per base
// URL leaves it at one, and two forced reads started together bring it to two, because the second
// joins the first.
TEST_F(LifecycleTest, RuntimeConfigurationIsReadOncePerBaseUrlUnlessForcedAndConcurrentReadsJoin) {
    startWithConsent();
    // Counts by the start of the path, so reads are found whatever follows the prefix.
    const auto configReads = [&] {
        std::size_t count = 0;
        for (const auto& path : servicePaths()) count += path.starts_with("/v1/runtime-config/") ? 1 : 0;
        return count;
    };
    // The request alone is not enough. The base URL is remembered only later, and without it the
    // next call could not know that this address has been read.
    waitFor([&] { return configReads() == 1 && !home->transport().transportConfigBaseUrl().empty(); },
            "the silent check's read");
    base::detach(home->transport().syncDictationTransportWithBackend(controller::TransportRead::oncePerBaseUrl));
    settle();
    EXPECT_EQ(configReads(), 1u) << "read again for the same base URL";

    service.scriptReply(QStringLiteral("/v1/runtime-config/") , {.headDelay = 200ms});
    base::detach(home->transport().syncDictationTransportWithBackend(controller::TransportRead::force));
    // Started in the same turn as the one before, ahead of any waiting, so the first read is still
    // open when this one asks.
    base::detach(home->transport().syncDictationTransportWithBackend(controller::TransportRead::force));
    settle(400ms);
    EXPECT_EQ(configReads(), 2u) << "concurrent forced reads make one request";
}

// Only a successful read may replace the settings. After a reply with status 500, both the
// transport and the remembered base URL from the first read stay in use.
TEST_F(LifecycleTest, AFailedConfigurationReadChangesNothing) {
    startWithConsent();
    waitFor([&] { return !home->transport().transportConfigBaseUrl().empty(); }, "the first read");
    const DictationTransport before = state().dictationTransport;
    service.clearScripts();
    // The paths are taken from the requests the start really made, so the error replies cover the
    // same addresses that the forced read asks for.
    for (const auto& path : servicePaths())
        if (path.starts_with("/v1/runtime-config/")) service.scriptReply(QString::fromStdString(path), {.status = 500});
    bool finished = false;
    // The transport and the flag are parameters, not captures: the lambda object is gone after
    // this statement, while a coroutine keeps its parameters in its own frame. Both are
    // references, so the wait below also keeps `finished` alive until the coroutine has written to
    // it.
    [](controller::DictationTransportSync& transport, bool& finished) -> QCoro::Task<> {
        co_await transport.syncDictationTransportWithBackend(controller::TransportRead::force);
        finished = true;
    }(home->transport(), finished);
    waitFor([&] { return finished; }, "the failed read");
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("dictation runtime config failed at "));
    EXPECT_EQ(state().dictationTransport, before);
    EXPECT_FALSE(home->transport().transportConfigBaseUrl().empty());
}

// Several kinds of work are open when `dispose` runs: a gated host call, a slow account read, the
// login page, a delayed re-read and running timers. Their late answers must not change the state,
// cause a rebuild or start anything new.
TEST_F(LifecycleTest, DisposeMidWorkLeavesNoTimerNoRebuildAndNoHandler) {
    storeConsent();
    host->accessibilityGranted = true;  // guide never completed: its 1 s refresh runs
    const AuthSession stored = storeDemoSession();
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 300ms});
    host->inputMethod.hold("getPinyinInputScheme");
    startController();
    waitFor([&] { return !host->inputMethod.pending().empty(); }, "the gated host call");
    // Release the gate so the load goes on to the held account read.
    host->inputMethod.pending().front().success(channels::Value("full_pinyin"));
    host->inputMethod.pending().clear();
    waitFor([&] { return service.requestsTo(QStringLiteral("/v1/auth/me")).size() == 1; }, "the held read");
    // This second call stays open across `dispose`. Its late answer, "double_pinyin_flypy", must
    // not replace the "full_pinyin" that the load received.
    host->inputMethod.hold("getPinyinInputScheme");
    base::detach(home->setupGuide().refreshMacosPinyinInputScheme());
    base::detach(home->signIn().openAuthPage());
    views.holdOpen(ViewKind::authPage);
    waitFor([&] { return views.openCount(ViewKind::authPage) == 1 && !host->inputMethod.pending().empty(); },
            "the open page and the gated call");

    home->account().refreshAuthStatsSoon();  // a re-read waiting 350 ms
    home->dispose();
    // Read after `dispose`, so a rebuild made by disposing itself is not counted against the late
    // answers.
    const std::int64_t rebuilds = home->rebuildCount();
    // The controller's own timers stop at once; the service client's time-outs
    // of requests still in flight end with their requests.
    for (const base::TimerHandle* timer :
         {&state().cloudClipboardPollTimer, &state().publicLexiconSyncTimer, &state().streamStandbyTimer,
          &home->setupGuide().macosSetupRefreshTimer(), &state().desktopUpdateTimer})
        EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(views.hasLifecycleListener());
    host->inputMethod.pending().front().success(channels::Value("double_pinyin_flypy"));
    host->inputMethod.pending().clear();
    views.close(ViewKind::authPage, std::nullopt);
    // Longer than both the 350 ms re-read and the 300 ms account reply, so either would have come
    // due by now. The scheduler can be empty only after those requests have ended.
    settle(500ms);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a timer outlived dispose and its requests";
    EXPECT_EQ(home->rebuildCount(), rebuilds);
    EXPECT_FALSE(views.rebuildPending());
    EXPECT_EQ(state().setup.macosPinyinInputScheme(), "full_pinyin");

    // The handler must be removed, not merely inactive: the host gets the missing-handler error,
    // whereas a live handler answers an unknown method with null.
    const channels::MethodResponse answer =
        run(host->callLibrary(host->macosShortcuts, "shortcutPressed", channels::Value()));
    ASSERT_TRUE(answer.isError());
    EXPECT_EQ(answer.error()->code, channels::kMissingHandlerErrorCode);
}

// The controller is destroyed without an explicit `dispose` while an account read and the login
// flow are still suspended. The page's answer and the service's reply arrive afterwards, when
// there is no controller to return to, and no timer may remain.
TEST_F(LifecycleTest, DestroyingTheControllerWithSuspendedFlowsIsClean) {
    storeConsent();
    storeDemoSession();
    service.scriptReply(QStringLiteral("/v1/auth/me"), {.headDelay = 200ms});
    startController();
    waitFor([&] { return service.requestsTo(QStringLiteral("/v1/auth/me")).size() == 1; }, "the held read");
    base::detach(home->signIn().openAuthPage());
    home.reset();
    views.close(ViewKind::authPage, std::nullopt);
    // Twice the 200 ms delay of the account reply, so the reply comes due while the controller is
    // already gone.
    settle(400ms);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// An unknown method is answered with success and null, not with an error, so the host can tell a
// live handler from a missing one.
TEST_F(LifecycleTest, BothHostHandlersAnswerNullForAMethodTheyDoNotKnow) {
    startController();
    waitFor([&] { return state().loaded; }, "the load");
    for (FakeHostChannel* channel : {&host->launchIntent, &host->macosShortcuts}) {
        const channels::MethodResponse answer = run(host->callLibrary(*channel, "noSuchMethod", channels::Value("x")));
        ASSERT_TRUE(answer.isSuccess());
        EXPECT_TRUE(answer.value()->isNull());
    }
}

}  // namespace
}  // namespace orvane::app::testing
