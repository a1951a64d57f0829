// A dictionary of many keys as plain JSON, as "prefs get" and "prefs list"
// print it: the time should grow with the key count, not its square
// (ordered_json's own insertion took 38 s for 40k keys under AddressSanitizer).
#include "platform/prefs/plain_json.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using orvane::prefs::Dictionary;

void BM_PlainJsonManyKeys(benchmark::State& state) {
    Dictionary entries;
    for (std::int64_t i = 0; i < state.range(0); ++i) entries.emplace("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(orvane::prefs::plainJsonObject(entries));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainJsonManyKeys)
    ->Arg(20000)->Arg(40000)->Arg(80000)->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
