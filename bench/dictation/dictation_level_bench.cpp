// The level of one 100 ms microphone chunk (3200 bytes of 16 kHz mono PCM),
// computed for every chunk while a dictation streams.
#include "platform/audio/file_backed_recorder.h"
#include "platform/audio/pcm_audio.h"

#include <benchmark/benchmark.h>

namespace {

void levelOfOneChunk(benchmark::State& state) {
    const QByteArray chunk = orvane::audio::PcmSource::sine(440, 0.3, std::chrono::milliseconds(100)).samples;
    for (auto _ : state) {
        auto level = orvane::audio::pcm16Dbfs(chunk.constData(), std::size_t(chunk.size()));
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * chunk.size());
}
BENCHMARK(levelOfOneChunk);

}  // namespace

BENCHMARK_MAIN();
