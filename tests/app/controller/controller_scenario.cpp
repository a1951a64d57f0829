// The scenario's set-up and its time helpers.
#include "tests/app/controller/controller_scenario.h"

#include "tests/support/test_environment.h"

#include <QNetworkReply>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace orvane::app::testing {

// Builds a controller's surroundings for each test and gives the tests control over its time.
// Set-up makes the store, the fake host and the recorder; a test then stores what it needs and
// starts the controller, which borrows them all. Two clocks run side by side: the scheduler's
// virtual time moves only through the advance helpers, while sockets need the event loop turned in
// real time. The waiting helpers bring the two together by holding virtual time still until the
// service has answered.
void ControllerScenario::SetUp() {
    ServiceClientFixture::SetUp();
    static std::atomic<int> scenarioCount{0};
    preferencesRoot = orvane::testing::testHome() / ("controller-prefs-" + std::to_string(++scenarioCount));
    preferences = std::make_unique<prefs::FilePreferenceStore>(preferencesRoot);
    store = std::make_unique<LocalStore>(LocalStore::Collaborators{.preferences = preferences.get(),
                                                                   .memory = &memory,
                                                                   .clock = &clock});
    host = std::make_unique<FakeHost>(link.host(), scheduler);
    recorder = std::make_unique<audio::FileBackedRecorder>(scheduler);
    views.setClock(&clock);
    resolveAppVersion = [this]() -> QCoro::Task<controller::RunningVersion> {
        neighbourCalls.push_back("resolveAppVersion");
        co_return controller::RunningVersion{};
    };
    syncPublicLexicon = [this]() -> QCoro::Task<> {
        neighbourCalls.push_back("syncPublicLexicon");
        co_return;
    };
    // The host-call lines are debug lines.
    base::Logger::instance().setMinimumLevel(base::LogLevel::Debug);
}

// The controller goes first, while the host, store and views it borrows still exist.
void ControllerScenario::TearDown() {
    home.reset();
    // Exchanges the controller left running end before the service goes, so
    // their coroutines finish instead of staying suspended (a leak under ASan).
    pumpUntil([&] { return !exchangesInFlight(); });
    // An answer that has just arrived may have queued more work; this lets it run before the
    // fixture below is taken down.
    settle();
    // The logger is shared by the whole process, so the debug level would otherwise carry over
    // into later tests.
    base::Logger::instance().setMinimumLevel(base::LogLevel::Info);
    ServiceClientFixture::TearDown();
}

void ControllerScenario::storeConsent() { run(store->savePrivacyConsentAccepted()); }

void ControllerScenario::storeGuideCompleted() { run(store->saveMacosVoiceSetupGuideCompleted()); }

AuthSession ControllerScenario::storeDemoSession() {
    // Read against the virtual clock, the same one the store uses, and returned so that a test can
    // take the account's id from it.
    const AuthSession session = AuthSession::fromJson(service.demoSession(), clock.now());
    run(store->saveAuthSession(session));
    return session;
}

// Fixed values, so results do not depend on the machine running the tests.
controller::PlatformFacts ControllerScenario::defaultFacts() {
    return {.platformName = "macos", .hostName = "studio-mac", .osVersionText = "Darwin 23.5.0", .home = "/tmp"};
}

void ControllerScenario::startController(controller::PlatformFacts facts) {
    // The updates and keyboardEngines pointers are read here, so a test has to set them before
    // this call. On a second start the new controller is built before the old one is destroyed.
    home = std::make_unique<controller::VoiceTypingHome>(controller::ControllerCollaborators{
        .store = *store,
        .messenger = link.application(),
        .views = views,
        .scheduler = scheduler,
        .network = network,
        .facts = std::move(facts),
        .serviceBaseUrl = baseUrl,
        .recorder = recorder.get(),
        .keyboardEngines = keyboardEngines,
        .inAppUpdates = updates,
        .promotionClient = &promotion,
        .clipboard = &clipboard,
        .resolveAppVersion = [this] { return resolveAppVersion(); },
        .syncPublicLexicon = [this] { return syncPublicLexicon(); },
    });
    home->initState();
}

// The condition never holds, so the pump runs for the whole real time given, and virtual time
// stays put.
void ControllerScenario::settle(std::chrono::milliseconds realTime) {
    pumpUntil(
        [&] {
            views.pumpFrame();
            return false;
        },
        0.0, realTime);
    views.pumpFrame();
}

void ControllerScenario::advance(base::Microseconds total, base::Microseconds step) {
    // Time moves in whole steps, so a total that is not a multiple overshoots: 10 s in steps of 3
    // s moves 12 s. The step must be above zero or the loop never ends.
    for (base::Microseconds passed{0}; passed < total; passed += step) {
        scheduler.advanceBy(step);
        // One turn may queue work for the next, so a short chain gets several turns before time
        // moves again. Nothing here waits for a socket.
        for (int turn = 0; turn < 8; ++turn) {
            QCoreApplication::processEvents();
            views.pumpFrame();
        }
    }
}

bool ControllerScenario::exchangesInFlight() const {
    // Qt makes each reply a child of its network manager. Finished replies can linger there until
    // they are deleted, hence the check on each one.
    const auto replies = network.findChildren<QNetworkReply*>();
    return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply* reply) { return !reply->isFinished(); });
}

void ControllerScenario::waitForAnswers(const char* what) {
    waitFor([&] { return !exchangesInFlight(); }, what);
}

void ControllerScenario::advanceAnswered(base::Microseconds total, base::Microseconds step) {
    for (base::Microseconds passed{0}; passed < total; passed += step) {
        // Waiting before each step covers requests the previous step sent; the wait after the loop
        // covers those of the last step.
        waitForAnswers();
        advance(step, step);
    }
    waitForAnswers();
}

void ControllerScenario::waitForStartUpExchanges() {
    // The start report waits for the host's device description, and the
    // health check's log line follows its runtime configuration: neither
    // is in flight at every moment before it ends.
    waitFor(
        [&] {
            const std::string log = logs.allMessages();
            // Either outcome will do: a failed health check has ended just as a successful one
            // has.
            const bool healthChecked = log.find("backend connected: ") != std::string::npos ||
                                       log.find("backend check failed at ") != std::string::npos;
            return healthChecked && !service.requestsTo(QStringLiteral("/v1/client/startup")).empty() &&
                   !home->account().refreshingUsageQuota() && !exchangesInFlight();
        },
        "the start-up's exchanges");
}

std::vector<std::string> ControllerScenario::servicePaths() const {
    std::vector<std::string> paths;
    for (const tools::RecordedRequest& request : service.requests()) paths.push_back(request.path.toStdString());
    return paths;
}

std::vector<std::string> ControllerScenario::hostMethodsSince(std::size_t mark) const {
    const std::vector<std::string> all = host->methods();
    // A mark beyond the recorded calls is cut to their number, so a mark of 5 with 3 calls gives
    // an empty list instead of an iterator past the end.
    return {all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end()};
}

std::vector<base::Json> ControllerScenario::overlays() const {
    std::vector<base::Json> maps;
    for (const auto& record : host->recordsOf("updateVoiceStatusOverlay")) maps.push_back(record.arguments);
    return maps;
}

base::Json ControllerScenario::lastOverlay() const {
    const auto all = overlays();
    // With no overlay sent yet this is an empty value, so a test can compare without checking
    // first.
    return all.empty() ? base::Json() : all.back();
}

}  // namespace orvane::app::testing
