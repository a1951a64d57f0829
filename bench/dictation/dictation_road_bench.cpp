// One dictation over the real channels in real time: the fake host answering
// at once, the file-backed microphone, the reference service on loopback
// answering at once. Figures: the shortcut press to its reply (recorder
// running and session ready, with the standby session) and the finishing
// press to "insertTextToFocusedApp"; and a cold start: the shortcut pressed
// while a role is active, whose request differs from the standby's, so the
// dictation connects itself. Median and p99 over the iterations.
#include "app/controller/voice_typing_home.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "platform/audio/file_backed_recorder.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/fake_views.h"
#include "tests/app/controller/voice_typing_home_test_access.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

// Drives the Qt event loop and the fake views by hand on this one thread until the predicate
// holds. The predicate is asked again on each pass and once more after the loop, so it must only
// read state.
template <typename Predicate>
void spinUntil(Predicate done, app::testing::FakeViews& views) {
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < giveUp) {
        // AllEvents without WaitForMoreEvents returns as soon as nothing is pending, so the loop
        // polls instead of sleeping and a measured latency is not rounded up to a wait interval.
        // The 1 ms bound gives the predicate and the frame their turn when events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        views.pumpFrame();
    }
    // Turns a stall into an exception after 20 seconds, instead of a benchmark that hangs.
    if (!done()) throw std::runtime_error("the dictation did not get there");
}

// Sorts its own copy, so the caller's samples keep their order. The index is share * size cut to a
// whole number and held to the last element: of 200 samples, 0.5 takes index 100 and 0.99 takes
// index 198, the second largest. Needs at least one sample.
double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(share * double(samples.size())))];
}

// The service starts first because its URL and demo session feed the later steps. Grants, consent,
// guide and session are in place before initState runs, and the constructor returns only once the
// controller has loaded and started its services.
struct Road {
    Road() {
        const auto started = service.start();
        if (!started.baseUrl) throw std::runtime_error("no reference service");
        preferences = std::make_unique<prefs::FilePreferenceStore>(folder.path().toStdString());
        store = std::make_unique<app::LocalStore>(
            app::LocalStore::Collaborators{.preferences = preferences.get(), .memory = &memory, .clock = &clock});
        host = std::make_unique<app::testing::FakeHost>(link.host(), scheduler);
        host->accessibilityGranted = true;
        host->microphoneGranted = true;
        // An hour of tone, so the source does not run dry while a dictation waits for its
        // finishing press.
        recorder.script.source = audio::PcmSource::sine(440, 0.3, std::chrono::hours(1));
        recorder.script.chunkBytes = 320;  // 10 ms
        run(store->savePrivacyConsentAccepted());
        run(store->saveMacosVoiceSetupGuideCompleted());
        run(store->saveAuthSession(app::AuthSession::fromJson(service.demoSession(), clock.now())));
        home = std::make_unique<app::controller::VoiceTypingHome>(app::controller::ControllerCollaborators{
            .store = *store,
            .messenger = link.application(),
            .views = views,
            .scheduler = scheduler,
            .network = network,
            .facts = {.platformName = "macos", .hostName = "bench", .osVersionText = "Darwin", .home = "/tmp"},
            .serviceBaseUrl = started.baseUrl->toString().toStdString(),
            .recorder = &recorder,
            .clipboard = &clipboard,
        });
        home->initState();
        spinUntil([&] { return home->state().loaded && home->state().postPrivacyServicesStarted; }, views);
    }

    // Runs a coroutine to its end from ordinary code. The wrapping lambda captures nothing, since
    // the lambda object dies with the statement while its coroutine may still be suspended; the
    // task and the flag go in as parameters. If the task throws, the flag stays false and the spin
    // times out.
    void run(QCoro::Task<> task) {
        bool done = false;
        [](QCoro::Task<> inner, bool& done) -> QCoro::Task<> {
            co_await std::move(inner);
            done = true;
        }(std::move(task), done);
        spinUntil([&] { return done; }, views);
    }

    // Looks at the newest stream only: one that has already received audio belongs to a dictation,
    // so the answer stays false until a fresh stream has been opened and sent its "ready".
    bool standbyReady() const {
        const auto streams = service.streams();
        if (streams.empty() || !streams.back().audio.isEmpty()) return false;
        for (const auto& event : streams.back().sent)
            if (event.value("type", "") == "ready") return true;
        return false;
    }

    // Presses the shortcut and answers when the library has replied; the
    // host remembers the frontmost application at each press.
    void press() {
        host->externalAppRemembered = true;
        bool replied = false;
        [](app::testing::FakeHost& fake, bool& replied) -> QCoro::Task<> {
            channels::ValueMap arguments;
            arguments.set("targetIsExternal", true);
            co_await fake.callLibrary(fake.macosShortcuts, "shortcutPressed", channels::Value(std::move(arguments)));
            replied = true;
        }(*host, replied);
        spinUntil([&] { return replied; }, views);
    }

    // Members are destroyed in reverse order, so home goes first, while the store, link, views,
    // recorder and clipboard it was given still exist. The clock likewise precedes the scheduler
    // built on it.
    QTemporaryDir folder;
    base::SystemClock clock;
    base::QtScheduler scheduler{clock};
    QNetworkAccessManager network;
    tools::ReferenceService service;
    std::unique_ptr<prefs::FilePreferenceStore> preferences;
    app::LocalStoreMemory memory;
    std::unique_ptr<app::LocalStore> store;
    channels::MessengerLink link;
    std::unique_ptr<app::testing::FakeHost> host;
    app::testing::FakeViews views;
    orvane::pasteboard::FakePasteboard clipboard;
    audio::FileBackedRecorder recorder{scheduler};
    std::unique_ptr<app::controller::VoiceTypingHome> home;
};

void dictationRoad(benchmark::State& state) {
    Road road;
    std::vector<double> startMs;
    std::vector<double> finishMs;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: the previous dictation must be through and a new standby session ready, or the
        // press would also measure the reconnect.
        spinUntil([&] { return road.standbyReady() && !road.home->state().dictation.processing(); }, road.views);
        state.ResumeTiming();
        const auto pressed = Clock::now();
        road.press();
        startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        state.PauseTiming();
        // 640 bytes are two of the 320-byte chunks, about 20 ms of sound, so the finishing press
        // meets a dictation that is already streaming.
        spinUntil([&] { return road.home->state().dictation.streamedAudioBytes() >= 640; }, road.views);
        // Texts pile up in the host over the iterations, so this dictation's insertion shows as
        // growth past the count taken before the press.
        const std::size_t inserted = road.host->insertedTexts.size();
        state.ResumeTiming();
        const auto finishing = Clock::now();
        road.press();
        // The reply to the press is not the end of this figure; the clock runs on until the text
        // has reached the host.
        spinUntil([&] { return road.host->insertedTexts.size() > inserted; }, road.views);
        finishMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - finishing).count());
    }
    state.counters["start_p50_ms"] = percentile(startMs, 0.5);
    state.counters["start_p99_ms"] = percentile(startMs, 0.99);
    state.counters["finish_p50_ms"] = percentile(finishMs, 0.5);
    state.counters["finish_p99_ms"] = percentile(finishMs, 0.99);
}
// A fixed count gives the percentiles 200 samples and spares the library's trial runs, each of
// which would build a new Road.
BENCHMARK(dictationRoad)->Iterations(200)->Unit(benchmark::kMillisecond);

void coldStart(benchmark::State& state) {
    Road road;
    // Set after the constructor has finished, so the first standby session was requested without
    // the role.
    app::controller::VoiceTypingHomeTestAccess::state(*road.home).activeVoiceTool = app::ToolAction::roleWarmReply;
    std::vector<double> startMs;
    for (auto _ : state) {
        state.PauseTiming();
        spinUntil([&] { return road.standbyReady() && !road.home->state().dictation.recording(); }, road.views);
        state.ResumeTiming();
        const auto pressed = Clock::now();
        road.press();
        startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        state.PauseTiming();
        // A reply alone does not prove that recording began with a session, so a failed start ends
        // the run instead of counting as a fast one.
        if (!road.home->state().dictation.recording() || !road.home->state().dictation.streamSession())
            throw std::runtime_error("the role's dictation did not start");
        road.views.home()->keyboardActions.cancelRecording();
        // Cancelling completes over later events; the next press must find neither a recording nor
        // a cancel under way.
        spinUntil(
            [&] {
                const app::controller::DictationSession& dictation = road.home->state().dictation;
                return !dictation.recording() && !dictation.voiceCancelInProgress();
            },
            road.views);
        // The timer has to be running when the loop comes round, because PauseTiming and the end
        // of the loop both stop it.
        state.ResumeTiming();
    }
    state.counters["start_p50_ms"] = percentile(startMs, 0.5);
    state.counters["start_p99_ms"] = percentile(startMs, 0.99);
}
BENCHMARK(coldStart)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before a Road is built and outlive it: the network manager and processEvents
    // depend on it.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
