// The library's entry, as the program starts it with the controller: the
// services it makes are the real ones, reaching the reference service.
#include "app/app_entry.h"
#include "app/controller/voice_typing_home.h"
#include "app/services/update/app_version_resolver.h"
#include "app/services/login/huawei_login_service.h"
#include "app/services/update/in_app_update_service.h"
#include "app/services/store/local_store.h"
#include "app/services/lexicon/public_lexicon_service.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/channels/messenger_link.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/app/controller/fake_host.h"
#include "tests/support/test_environment.h"
#include "tests/support/virtual_time.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

const QString kLexiconVersionPath = "/v1/projects/duvur-odozu-vidaru/lexicon/version";
const QString kAppcastPath = "/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml";

class EntryServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        baseUrl = started.baseUrl->toString().toStdString();
    }

    void TearDown() override {
        application.reset();
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // A user who accepted the privacy terms earlier, as the entry's own store will read it.
    void rememberConsent() {
        prefs::FilePreferenceStore preferences(*prefs::preferencesRootOfThisProcess());
        LocalStoreMemory memory;
        LocalStore store({.preferences = &preferences, .memory = &memory, .clock = &clock});
        orvane::testing::runWithVirtualTime(scheduler, store.savePrivacyConsentAccepted());
        ASSERT_TRUE(preferences.synchronize(kApplicationDomain));
    }

    void startApplication() {
        application = runMain({.engine = engine, .window = window, .messenger = link.application(), .plugins = {}},
                              {.clock = &clock,
                               .scheduler = &scheduler,
                               .initializeCrashReporter = [](base::Scheduler& crashScheduler) {
                                   return CrashReporter::initialize(
                                       crashScheduler, {.folder = orvane::testing::testHome() / "entry-crash",
                                                        .baseUrl = "https://api.orvane.example"});
                               },
                               .startedHome = StartedHome::voiceTypingHome,
                               .serviceBaseUrl = baseUrl});
    }

    // Turns the loop, virtual time following real time (so the exchanges'
    // deadlines mean what they say), until `done` holds or 10 s pass.
    template <typename Predicate>
    bool turnUntil(Predicate done) {
        using RealClock = std::chrono::steady_clock;
        const auto giveUpAt = RealClock::now() + 10s;
        auto last = RealClock::now();
        while (!done() && RealClock::now() < giveUpAt) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(1ms);
            const auto now = RealClock::now();
            scheduler.advanceBy(std::chrono::duration_cast<base::Microseconds>(now - last));
            last = now;
        }
        return done();
    }

    orvane::testing::FreshPreferencesRoot preferencesRoot;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    tools::ReferenceService service;
    std::string baseUrl;
    QQmlEngine engine;
    QQuickWindow window;
    channels::MessengerLink link;
    FakeHost host{link.host(), scheduler};
    std::unique_ptr<Application> application;
};

TEST_F(EntryServicesTest, TheControllerSyncsThePublicLexiconThroughTheEntrysService) {
    rememberConsent();
    startApplication();
    ASSERT_NE(application->controller(), nullptr);
    ASSERT_NE(application->publicLexicon(), nullptr);
    EXPECT_TRUE(turnUntil([&] { return !service.requestsTo(kLexiconVersionPath).empty(); }))
        << "the start-up never asked for the public lexicon's version";
    // Nothing left in flight when the services go (they must outlive their
    // exchanges): this joins the controller's run (one at a time), and the
    // backend check ends with the transport sync.
    bool joined = false;
    [](PublicLexiconService& lexicon, bool& joined) -> QCoro::Task<> {
        try {
            co_await lexicon.sync();
        } catch (...) {
        }
        joined = true;
    }(*application->publicLexicon(), joined);
    ASSERT_TRUE(turnUntil([&] { return joined; }));
    EXPECT_TRUE(turnUntil([&] { return application->controller()->transport().transportConfigBaseUrl() == baseUrl; }));
    EXPECT_EQ(service.requestsTo(kLexiconVersionPath).size(), 1u);
    EXPECT_FALSE(application->publicLexicon()->status().empty());
}

TEST_F(EntryServicesTest, TheUpdateServiceChecksTheFeedAndTheResolverAnswers) {
    startApplication();
    ASSERT_NE(application->updates(), nullptr);
    bool finished = false;
    std::exception_ptr failure;
    [](InAppUpdateService& updates, QString feed, bool& finished, std::exception_ptr& failure) -> QCoro::Task<> {
        try {
            co_await updates.startMacosUpdate(feed);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    }(*application->updates(), QString::fromStdString(baseUrl) + kAppcastPath, finished, failure);
    ASSERT_TRUE(turnUntil([&] { return finished; }));
    EXPECT_FALSE(failure);
    EXPECT_EQ(service.requestsTo(kAppcastPath).size(), 1u);

    // Nothing in the test's bundle or build settings: the product's own version.
    ASSERT_NE(application->versionResolver(), nullptr);
    const AppRuntimeVersion version = orvane::testing::runWithVirtualTime(scheduler, application->versionResolver()->resolve());
    EXPECT_EQ(version.display(), "1.0.12+43");
    // The login bridge exists on every platform; only HarmonyOS signs in with it.
    ASSERT_NE(application->huaweiLogin(), nullptr);
    EXPECT_FALSE(application->huaweiLogin()->isSupported());
}

}  // namespace
}  // namespace orvane::app::testing
