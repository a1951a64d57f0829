// Preparation cost (load, verify, sum totals) and per-call scoring cost of
// the built context models.
#include <benchmark/benchmark.h>

#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"

namespace {

using namespace orvane::engine;

// A flat unigram over common characters, enough to exercise every branch.
LexiconCharacterStatistics someCharacters() {
    LexiconCharacterStatistics lexicon;
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) lexicon.characterWeights[c] = 10;
    lexicon.weightSumPlusCount = 1e7;
    return lexicon;
}

void BM_LoadAndVerify(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadContextModels(ORVANE_RESOURCE_DIR));
}
BENCHMARK(BM_LoadAndVerify)->Unit(benchmark::kMillisecond);

void BM_PrepareTotals(benchmark::State& state) {
    const ContextModelTables tables = loadContextModels(ORVANE_RESOURCE_DIR);
    for (auto _ : state) benchmark::DoNotOptimize(ContextModel(tables, someCharacters()));
}
BENCHMARK(BM_PrepareTotals)->Unit(benchmark::kMillisecond);

const char* const kContexts[] = {"", "我们", "今天天气", "他说"};
const char* const kWords[] = {"你好", "一起", "不错", "去公园", "吃饭了"};

void BM_ContextScore(benchmark::State& state) {
    const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), someCharacters());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.contextScore(kContexts[i % 4], kWords[i % 5]));
        ++i;
    }
}
BENCHMARK(BM_ContextScore);

void BM_LanguageLogProbability(benchmark::State& state) {
    const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), someCharacters());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.languageLogProbability(kContexts[i % 4], kWords[i % 5]));
        ++i;
    }
}
BENCHMARK(BM_LanguageLogProbability);

void BM_ModelWordScoreCached(benchmark::State& state) {
    const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), someCharacters());
    ModelWordCache cache;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modelWordScore(model, cache, {"x", kWords[i % 5], 100}, kContexts[i % 4]));
        ++i;
    }
}
BENCHMARK(BM_ModelWordScoreCached);

}  // namespace
