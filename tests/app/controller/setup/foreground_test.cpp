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

// Sends the controller to the background and back in the four combinations of consent and session,
// and compares what the return sets off. Everything before the pause is set-up; the service
// requests and neighbour calls are then cleared and the host's records marked, so later checks see
// only the return itself. Local reads are expected in each case, while calls that go out are
// compared with the case's own flags.
struct ForegroundCase {
    const char* name;
    bool consent;
    bool session;
};

class ForegroundTest : public ControllerScenario, public ::testing::WithParamInterface<ForegroundCase> {};

// Most checks have the form "happened == flag", so one line demands the call where it is due and
// forbids it where it is not.
TEST_P(ForegroundTest, RunsTheLocalRefreshesAlwaysAndTheServiceOnesOnlyWithConsent) {
    const ForegroundCase& c = GetParam();
    if (c.consent) storeConsent();
    storeGuideCompleted();
    host->accessibilityGranted = true;
    if (c.session) storeDemoSession();
    startController();
    // A stored session is restored even without consent, so the wait compares its presence with
    // the case and not with consent.
    waitFor([&] { return state().loaded && state().account.session().has_value() == c.session; }, "the load");
    settle(200ms);
    // Stored behind the controller's back: the refresh from the store shows it.
    run(store->saveCustomPhraseEntries({{"我在路上", "wz"}}));
    service.clearRequests();
    neighbourCalls.clear();
    host->inputMethodInstalled = false;  // removed meanwhile: the preparation installs it again
    // The host's records are not cleared but read from this index on.
    const std::size_t hostCallsBefore = host->records().size();

    // Pausing alone must set off no host call; otherwise the lists below would mix both
    // transitions.
    views.sendLifecycle(controller::LifecycleState::paused);
    settle();
    EXPECT_TRUE(hostMethodsSince(hostCallsBefore).empty()) << "only \"resumed\" counts";
    views.sendLifecycle(controller::LifecycleState::resumed);
    advance(400ms, 50ms);  // past the first account re-read
    settle();

    const std::vector<std::string> hostMethods = hostMethodsSince(hostCallsBefore);
    // A superset, because consent and a session add further calls, such as `consumeLaunchAction`
    // and `refresh`, which are checked one by one below.
    EXPECT_THAT(hostMethods, IsSupersetOf({"getPinyinInputScheme", "getInputPreferences", "checkAccessibilityPermission",
                                           "checkMicrophonePermission", "listAudioInputDeviceUIDs", "prepareInputMethod"}))
        << "the pages' reads, the microphones and the input method's preparation";
    // Checked only when signed out: with a session the phrases can also be synced with the
    // account, so the list need not be the stored one.
    if (!c.session) {
        EXPECT_EQ(state().customPhraseEntries, (std::vector<CustomPhraseEntry>{{"我在路上", "wz"}}))
            << "the phrases are read from the store again";
    }
    // The whole list is compared, so with consent the lexicon sync must be the one neighbour call,
    // made once.
    EXPECT_EQ(neighbourCalls == std::vector<std::string>{"syncPublicLexicon"}, c.consent);
    EXPECT_EQ(std::count(hostMethods.begin(), hostMethods.end(), "consumeLaunchAction") > 0, c.consent);
    EXPECT_EQ(std::count(hostMethods.begin(), hostMethods.end(), "refresh") > 0, c.consent && c.session)
        << "the clipboard refresh of a signed-in device";

    const std::vector<std::string> paths = servicePaths();
    // Compares beginnings, so whatever follows in a path, such as the part after "usage-quota/",
    // does not matter.
    const auto reached = [&](std::string_view prefix) {
        return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return p.starts_with(prefix); });
    };
    // The quota is asked for with consent alone, signed in or not, unlike the three paths below.
    EXPECT_EQ(reached("/v1/account/usage-quota/"), c.consent);
    EXPECT_EQ(reached("/v1/auth/me"), c.consent && c.session) << "the account re-read needs both";
    EXPECT_EQ(reached("/v1/clipboard/items"), c.consent && c.session) << "the remote clipboard's pull";
    EXPECT_EQ(reached("/v1/phrases"), c.consent && c.session) << "the phrases' sync with the account";
    // Goes further than the prefixes above: it also catches a request to a path that none of them
    // names.
    if (!c.consent) {
        EXPECT_TRUE(paths.empty()) << "nothing reaches the service before consent";
    }
}

INSTANTIATE_TEST_SUITE_P(ConsentTimesSession, ForegroundTest,
                         ::testing::Values(ForegroundCase{"neither", false, false},
                                           ForegroundCase{"session_only", false, true},
                                           ForegroundCase{"consent_only", true, false},
                                           ForegroundCase{"both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing
