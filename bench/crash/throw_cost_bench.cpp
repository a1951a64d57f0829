// One throw caught a few frames up, on a stack of some depth below the catch
// (an event loop's dispatch is about 30 frames). Built into throw_bench (no
// recorder) and throw_site_bench (the recorder of app/services/crash/throw_site_trace.h
// comes first); the difference of the two is the recorder's cost per throw.
#include <benchmark/benchmark.h>

#ifdef ORVANE_BENCH_THROW_SITE_RECORDER
#include "app/services/crash/throw_site_trace.h"
#endif

namespace {

struct Thrown {};

// noipa and the use after each call keep every level a real frame.
[[gnu::noipa]] void throwAfter(int frames) {
    if (frames <= 1) throw Thrown{};
    throwAfter(frames - 1);
    benchmark::DoNotOptimize(frames);
}

[[gnu::noipa]] void catchEachThrow(benchmark::State& state, int throwDepth) {
    for (auto _ : state) {
        try {
            throwAfter(throwDepth);
        } catch (const Thrown&) {
        }
    }
}

[[gnu::noipa]] void runWithFramesBelow(benchmark::State& state, int below, int throwDepth) {
    if (below == 0) {
        catchEachThrow(state, throwDepth);
        return;
    }
    runWithFramesBelow(state, below - 1, throwDepth);
    benchmark::DoNotOptimize(below);
}

// Arguments: frames between the throw and the catch, frames below the catch.
void BM_ThrowAndCatch(benchmark::State& state) {
#ifdef ORVANE_BENCH_THROW_SITE_RECORDER
    if (!orvane::app::throwSitesAreRecorded()) {
        state.SkipWithError("the recorder is not in the throw path");
        return;
    }
    state.SetLabel("recorder");
#else
    state.SetLabel("runtime only");
#endif
    runWithFramesBelow(state, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ThrowAndCatch)->Args({1, 0})->Args({1, 30})->Args({8, 30})->Args({8, 60});

}  // namespace
