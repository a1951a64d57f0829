// A controller on a fresh preference root, the reference service, a fake
// host on the real channels, fake views and captured logs. Virtual time moves
// only when a test says so; the service's sockets run in real time.
#pragma once

#include "app/controller/voice_typing_home.h"
#include "app/services/update/in_app_update_service.h"
#include "platform/software_updater/recording_software_updater.h"
#include "tests/app/controller/fake_promotion_client.h"
#include "platform/audio/file_backed_recorder.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/channels/messenger_link.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/fake_views.h"
#include "tests/app/services/service_client_fixture.h"
#include "tests/support/recording_log_sink.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace orvane::app::testing {

class ControllerScenario : public ServiceClientFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // Stored before the controller starts.
    void storeConsent();
    void storeGuideCompleted();
    AuthSession storeDemoSession();

    void startController(controller::PlatformFacts facts = defaultFacts());
    static controller::PlatformFacts defaultFacts();

    // Turns the event loop and the views' frames until `done` holds
    // (virtual time stands still); fails the test after 10 s of real time.
    template <typename Predicate>
    void waitFor(Predicate done, const char* what = "the condition") {
        pumpUntil(
            [&] {
                views.pumpFrame();
                return done();
            },
            0.0, std::chrono::seconds(10));
        views.pumpFrame();
        EXPECT_TRUE(done()) << "timed out waiting for " << what;
    }
    // Turns the loop for a short real while so queued work settles.
    void settle(std::chrono::milliseconds realTime = std::chrono::milliseconds(60));
    // Moves virtual time in steps, settling after each.
    void advance(base::Microseconds total, base::Microseconds step);

    // True while an HTTP exchange with the service waits for its answer.
    bool exchangesInFlight() const;
    // Waits (virtual time stands still) until every HTTP exchange has its
    // answer; what a flow does with an answer runs as it arrives, so that has
    // run too.
    void waitForAnswers(const char* what = "the service's answers");
    // As advance, but time moves only while no exchange waits for its
    // answer: a flow's next delay starts at the virtual time its read began,
    // however slowly the sockets run, and no exchange's deadline passes.
    void advanceAnswered(base::Microseconds total, base::Microseconds step);
    // A consented start's own exchanges (the start report, the health check
    // with its runtime configuration, the quota) have ended, so the service's
    // record holds nothing of them later and their outcome is applied.
    void waitForStartUpExchanges();

    // Runs a controller flow to its end on the event loop.
    template <typename T>
    T finish(QCoro::Task<T> task) {
        return run(std::move(task), 0.0);
    }

    const controller::VoiceTypingHomeState& state() const { return home->state(); }
    std::vector<std::string> servicePaths() const;
    // The host methods called after the first `mark` calls, in order.
    std::vector<std::string> hostMethodsSince(std::size_t mark) const;
    // The status overlay's maps the host was sent, oldest first, and the newest.
    std::vector<base::Json> overlays() const;
    base::Json lastOverlay() const;
    bool lastToastIs(const char* text) const {
        return !views.toasts().empty() && views.toasts().back().text == QString::fromUtf8(text);
    }

    std::filesystem::path preferencesRoot;  // this scenario's, for a second process
    std::unique_ptr<prefs::FilePreferenceStore> preferences;
    LocalStoreMemory memory;
    std::unique_ptr<LocalStore> store;
    channels::MessengerLink link;
    std::unique_ptr<FakeHost> host;
    // The microphone: plays its script's PCM on the virtual scheduler.
    std::unique_ptr<audio::FileBackedRecorder> recorder;
    FakeViews views;
    // The system clipboard.
    pasteboard::FakePasteboard clipboard;
    // The neighbouring services: by default each records its name in
    // `neighbourCalls` and answers at once; a test may replace them before
    // the start.
    std::function<QCoro::Task<controller::RunningVersion>()> resolveAppVersion;
    std::function<QCoro::Task<>()> syncPublicLexicon;
    std::vector<std::string> neighbourCalls;
    orvane::testing::LogCapture logs;
    // The updater the in-app update reaches, and the promotion client.
    software_updater::RecordingSoftwareUpdater updater;
    InAppUpdateService inAppUpdates{updater};
    InAppUpdateService* updates = &inAppUpdates;  // what the next start uses
    FakePromotionClient promotion;
    std::unique_ptr<controller::VoiceTypingHome> home;
    // The keyboard's tables and engines for the next start; none: the built-in ones.
    const controller::KeyboardEngines* keyboardEngines = nullptr;
};

}  // namespace orvane::app::testing
