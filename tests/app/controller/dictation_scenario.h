// The dictation scenario: the controller scenario signed in, with a
// microphone fixture, a private temporary folder and helpers that act as the
// host does (shortcut presses, overlay actions) and read what it received.
#pragma once

#include "app/controller/dictation/voice_error_message.h"
#include "app/services/client/api_exception.h"
#include "platform/audio/file_microphone.h"
#include "platform/audio/pcm_audio.h"
#include "platform/channels/channel_names.h"
#include "tests/app/controller/controller_scenario.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace orvane::app::testing {

inline constexpr const char* kTranscript = "今天下午三点开会，请准时参加。";

struct HostReply {
    bool done = false;
    channels::MethodResponse response;
};

class DictationRoadTest : public ControllerScenario {
public:
    void SetUp() override {
        ControllerScenario::SetUp();
        fixture = audio::PcmSource::sine(440, 0.3, std::chrono::milliseconds(1200));
        recorder->script.source = fixture;
        // Recordings go under this test's own temporary folder.
        temporary = std::make_unique<QTemporaryDir>(
            QString::fromStdString((orvane::testing::testHome() / "tmp-XXXXXX").string()));
        ASSERT_TRUE(temporary->isValid());
        previousTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary->path().toUtf8());
    }

    void TearDown() override {
        ControllerScenario::TearDown();
        qputenv("TMPDIR", previousTmpdir);
    }

    // Consent, a finished guide, both permissions and a stored session.
    void prepareSignedIn() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        host->microphoneGranted = true;
        storeDemoSession();
    }

    void launch() {
        startController();
        waitFor([&] { return state().loaded && state().postPrivacyServicesStarted; }, "the load");
        settle(std::chrono::milliseconds(200));
    }

    void startSignedIn() {
        prepareSignedIn();
        launch();
    }

    // The standby's opening fails (the service closes before "ready") and
    // backs off while virtual time stands still, so the dictation connects
    // on its own and meets the next scripted stream.
    void failTheStandbyOpening() { service.scriptStream({.afterStart = std::vector{tools::StreamStep::close()}}); }

    std::shared_ptr<HostReply> callLibrary(const std::string& method, channels::Value arguments) {
        auto reply = std::make_shared<HostReply>();
        [](FakeHost& fake, std::string method, channels::Value arguments,
           std::shared_ptr<HostReply> reply) -> QCoro::Task<> {
            reply->response = co_await fake.callLibrary(fake.macosShortcuts, std::move(method), std::move(arguments));
            reply->done = true;
        }(*host, method, std::move(arguments), reply);
        return reply;
    }

    // The host remembers the frontmost application at the press.
    std::shared_ptr<HostReply> pressShortcut(bool targetIsExternal = true) {
        host->externalAppRemembered = targetIsExternal;
        channels::ValueMap arguments;
        arguments.set("action", "voice_cleanup");
        arguments.set("shortcutId", "default");
        arguments.set("label", "⌃⌥ Space");
        arguments.set("targetIsExternal", targetIsExternal);
        return callLibrary("shortcutPressed", channels::Value(std::move(arguments)));
    }

    std::shared_ptr<HostReply> overlayAction(const std::string& action) {
        return callLibrary("voiceOverlayAction", controller::mapOf("action", channels::Value(action)));
    }

    void waitForReply(const std::shared_ptr<HostReply>& reply, const char* what) {
        waitFor([&] { return reply->done; }, what);
    }


    // Streams whose start message reached the service.
    std::vector<tools::StreamRecord> startedStreams() const {
        std::vector<tools::StreamRecord> started;
        for (const tools::StreamRecord& record : service.streams())
            if (!record.received.empty()) started.push_back(record);
        return started;
    }

    // Records a whole dictation: press, audio for `audioTime`, press again.
    void dictate(base::Microseconds audioTime = std::chrono::milliseconds(1300)) {
        const auto start = pressShortcut();
        waitForReply(start, "the start's reply");
        ASSERT_TRUE(state().dictation.recording()) << state().voicePrompt;
        advance(audioTime, std::chrono::milliseconds(100));
        const auto finish = pressShortcut();
        waitForReply(finish, "the finish's reply");
    }

    audio::PcmSource fixture;
    std::unique_ptr<QTemporaryDir> temporary;
    QByteArray previousTmpdir;
};

}  // namespace orvane::app::testing
