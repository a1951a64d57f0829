// What a capture pays to turn a recorded throw site into text (symbols and
// demangling), which throws in normal control flow never pay.
#include "app/services/crash/throw_site_trace.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

[[gnu::noipa]] std::exception_ptr thrownFrom(int frames) {
    if (frames <= 1) {
        try {
            throw std::runtime_error("captured");
        } catch (...) {
            return std::current_exception();
        }
    }
    auto error = thrownFrom(frames - 1);
    benchmark::DoNotOptimize(frames);
    return error;
}

void BM_SymbolizeAThrowSite(benchmark::State& state) {
    const std::exception_ptr error = thrownFrom(40);
    for (auto _ : state) {
        const auto trace = orvane::app::throwSiteStackTrace(error);
        if (!trace) {
            state.SkipWithError("no throw site recorded");
            return;
        }
        benchmark::DoNotOptimize(trace->size());
    }
}
BENCHMARK(BM_SymbolizeAThrowSite)->Unit(benchmark::kMicrosecond);

}  // namespace
