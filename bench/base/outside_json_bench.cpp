// Parsing an object of many keys the way outside JSON is parsed: the time
// should grow with the key count, not its square (Json's own insertion took
// 1 / 3.7 / 14 / 45 s for 20k / 40k / 80k / 160k keys).
#include "base/outside_json.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string objectOfKeys(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

void BM_OutsideJsonManyKeys(benchmark::State& state) {
    const std::string text = objectOfKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(orvane::base::parseOutsideJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutsideJsonManyKeys)
    ->Arg(20000)->Arg(40000)->Arg(80000)->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_OutsideJsonDeepRefusal(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), '[');
    for (auto _ : state) benchmark::DoNotOptimize(orvane::base::parseOutsideJsonOrDiscarded(text));
}
BENCHMARK(BM_OutsideJsonDeepRefusal)->Arg(60000);

}  // namespace
