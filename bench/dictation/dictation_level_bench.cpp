// The level of one 100 ms microphone chunk (3200 bytes of 16 kHz mono PCM),
// computed for every chunk while a dictation streams: the sample arithmetic
// alone, and the controller's whole per-chunk step with the allocations it
// makes counted by this program's own operator new.
#include "app/controller/voice_typing_home.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/audio/file_backed_recorder.h"
#include "platform/audio/pcm_audio.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_views.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

// Allocations made on the benchmark's thread; other threads (Qt's) do not count.
thread_local std::size_t allocationsHere = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocationsHere;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using namespace orvane;

QByteArray oneChunk() { return audio::PcmSource::sine(440, 0.3, std::chrono::milliseconds(100)).samples; }

void levelOfOneChunk(benchmark::State& state) {
    const QByteArray chunk = oneChunk();
    for (auto _ : state) {
        auto level = audio::pcm16Dbfs(chunk.constData(), std::size_t(chunk.size()));
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * chunk.size());
}
BENCHMARK(levelOfOneChunk);

// A controller as the program composes it, never started: the per-chunk
// step needs only its state, clock and views.
struct Controller {
    Controller() {
        preferences = std::make_unique<prefs::FilePreferenceStore>(folder.path().toStdString());
        store = std::make_unique<app::LocalStore>(
            app::LocalStore::Collaborators{.preferences = preferences.get(), .memory = &memory, .clock = &clock});
        home = std::make_unique<app::controller::VoiceTypingHome>(app::controller::ControllerCollaborators{
            .store = *store,
            .messenger = link.application(),
            .views = views,
            .scheduler = scheduler,
            .network = network,
            .facts = {.platformName = "macos", .hostName = "bench", .osVersionText = "Darwin", .home = "/tmp"},
            .serviceBaseUrl = std::string("http://127.0.0.1:9"),
            .recorder = &recorder,
            .clipboard = &clipboard,
        });
    }

    QTemporaryDir folder;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    QNetworkAccessManager network;
    std::unique_ptr<prefs::FilePreferenceStore> preferences;
    app::LocalStoreMemory memory;
    std::unique_ptr<app::LocalStore> store;
    channels::MessengerLink link;
    app::testing::FakeViews views;
    orvane::pasteboard::FakePasteboard clipboard;
    audio::FileBackedRecorder recorder{scheduler};
    std::unique_ptr<app::controller::VoiceTypingHome> home;
};

// Chunks 100 ms apart, as the microphone delivers 3200-byte chunks: every
// one publishes its level and asks for a rebuild, which runs (untimed)
// before the next chunk, as a frame would.
void observeChunksAsDelivered(benchmark::State& state) {
    Controller controller;
    app::controller::DictationRecording& recording = controller.home->dictation().recording;
    const QByteArray chunk = oneChunk();
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = allocationsHere;
        recording.observeDesktopPcm16Audio(chunk);
        allocations += allocationsHere - before;
        state.PauseTiming();
        controller.views.pumpFrame();
        controller.clock.advanceBy(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    state.counters["allocations_per_chunk"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["level"] = controller.home->state().dictation.audioLevel();
}
BENCHMARK(observeChunksAsDelivered);

// Chunks closer than 100 ms: the level is computed, not published.
void observeChunksBetweenPublications(benchmark::State& state) {
    Controller controller;
    app::controller::DictationRecording& recording = controller.home->dictation().recording;
    const QByteArray chunk = oneChunk();
    recording.observeDesktopPcm16Audio(chunk);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = allocationsHere;
        recording.observeDesktopPcm16Audio(chunk);
        allocations += allocationsHere - before;
    }
    state.counters["allocations_per_chunk"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(observeChunksBetweenPublications);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
