// The return to the foreground: what runs with and without consent and a
// session, and that without consent only the phrase sync of a held session
// reaches the service.
#include "tests/app/controller/controller_scenario.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>

namespace orvane::app::testing {
namespace {

using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::Contains;
using namespace std::chrono_literals;

// Consent and session vary independently, because some refreshes depend on one of them and the
// account re-read on both.
struct ForegroundCase {
    const char* name;
    bool consent;
    bool session;
};

class ForegroundTest : public ControllerScenario, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundTest, RunsTheLocalRefreshesAlwaysAndTheServiceOnesOnlyWithConsent) {
    const ForegroundCase& c = GetParam();
    if (c.consent) storeConsent();
    storeGuideCompleted();
    host->accessibilityGranted = true;
    if (c.session) storeDemoSession();
    startController();
    // Waiting for the session state as well as the load keeps a session restore from being
    // mistaken for work done on resume.
    waitFor([&] { return state().loaded && state().session.has_value() == c.session; }, "the load");
    settle(200ms);
    seams.clearCalls();
    service.clearRequests();
    // The host's records are not cleared, so this count marks where the calls made after startup
    // begin.
    const std::size_t hostCallsBefore = host->records().size();

    // Pausing comes first and must trigger no seam call, so the calls checked below belong to the
    // resume.
    views.sendLifecycle(controller::LifecycleState::paused);
    settle();
    EXPECT_TRUE(seams.calls().empty()) << "only \"resumed\" counts";
    views.sendLifecycle(controller::LifecycleState::resumed);
    advance(400ms, 50ms);  // past the first account re-read
    settle();

    const std::vector<std::string> calls = seams.calls();
    EXPECT_THAT(calls, IsSupersetOf({"checkDesktopUpdateAfterResume", "refreshMacosAudioInputDevices",
                                     "ensureMacosInputMethodReady"}));
    // A held session syncs phrases with the account; without one they are reloaded from the store.
    // Consent plays no part in this choice.
    EXPECT_THAT(calls, Contains(c.session ? "syncCustomPhrasesWithAccount" : "refreshCustomPhrasesFromStore"));
    // These four follow consent alone: consent_only must show them all, although it has no
    // session, and session_only must show none.
    for (const char* gated : {"syncPublicLexicon", "consumeLaunchIntentAction", "syncCurrentDeviceClipboard",
                              "pullRemoteClipboard"}) {
        if (c.consent) {
            EXPECT_THAT(calls, Contains(gated));
        } else {
            EXPECT_THAT(calls, Not(Contains(gated)));
        }
    }
    std::vector<std::string> hostMethods;
    for (std::size_t i = hostCallsBefore; i < host->records().size(); ++i)
        hostMethods.push_back(host->records()[i].method);
    EXPECT_THAT(hostMethods, IsSupersetOf({"getPinyinInputScheme", "getInputPreferences",
                                           "checkAccessibilityPermission", "checkMicrophonePermission"}));

    const std::vector<std::string> paths = servicePaths();
    const auto reached = [&](std::string_view prefix) {
        return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return p.starts_with(prefix); });
    };
    // Equality checks both directions: the quota must be read with consent, even when signed out,
    // and must not be read without it.
    EXPECT_EQ(reached("/v1/account/usage-quota/"), c.consent);
    EXPECT_EQ(reached("/v1/auth/me"), c.consent && c.session) << "the account re-read needs both";
    // This covers session_only too, where the phrase sync appears among the seam calls while the
    // list of service paths stays empty.
    if (!c.consent) {
        EXPECT_TRUE(paths.empty()) << "nothing reaches the service before consent";
    }
}

// The case name becomes the test name's suffix, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ConsentTimesSession, ForegroundTest,
                         ::testing::Values(ForegroundCase{"neither", false, false},
                                           ForegroundCase{"session_only", false, true},
                                           ForegroundCase{"consent_only", true, false},
                                           ForegroundCase{"both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing
