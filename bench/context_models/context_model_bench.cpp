// Preparation cost (load, verify, sum totals) and per-call scoring cost of
// the built context models.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace {

using namespace orvane::engine;

// A flat unigram over common characters, enough to exercise every branch.
LexiconCharacterStatistics someCharacters() {
    LexiconCharacterStatistics lexicon;
    // Covers 0x4E00 to 0x59B7, each with weight 10. The sample words below fall on both sides of
    // that range: 你 (0x4F60) has a weight, 起 (0x8D77) has none.
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) lexicon.characterWeights[c] = 10;
    lexicon.weightSumPlusCount = 1e7;
    return lexicon;
}

void BM_LoadAndVerify(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadContextModels(ORVANE_RESOURCE_DIR));
}
BENCHMARK(BM_LoadAndVerify)->Unit(benchmark::kMillisecond);

void BM_PrepareTotals(benchmark::State& state) {
    // Loaded once outside the loop, so reading the files is not part of the figure. Building the
    // 3000 character weights is, because someCharacters runs again for each model.
    const ContextModelTables tables = loadContextModels(ORVANE_RESOURCE_DIR);
    for (auto _ : state) benchmark::DoNotOptimize(ContextModel(tables, someCharacters()));
}
BENCHMARK(BM_PrepareTotals)->Unit(benchmark::kMillisecond);

// Four contexts and five words share no factor, so stepping both with one counter goes through all
// 20 pairs before repeating. The empty context stands for a word with nothing before it.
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

// Decoding scores thousands of distinct words after distinct contexts, so
// their counts lie all over the tables: the same call out of the cache, over
// contexts and first characters the trigram table has seen, each word's
// second character drawn at random from the table.
void BM_LanguageLogProbabilitySpread(benchmark::State& state) {
    const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), someCharacters());
    const ContextModelTable& trigrams = model.tables().trigram;
    // The draws below take a remainder by the record count, so an empty table has to stop here.
    if (trigrams.recordCount() == 0) {
        state.SkipWithError("no trigram records");
        return;
    }
    // Cuts one character out of a packed trigram key. Field 0 is the lowest kScalarBits bits and
    // holds the last character; fields 1 and 2 hold the ones before it.
    const auto character = [](std::uint64_t key, int field) {
        const auto scalar = static_cast<char32_t>((key >> (field * kScalarBits)) & ((1u << kScalarBits) - 1));
        return encodeUtf8(std::u32string(1, scalar));
    };
    std::vector<std::pair<std::string, std::string>> calls;
    // A fixed seed gives the same list of calls in every run, so results can be compared.
    std::uint64_t seed = 12345;
    const auto someKey = [&] {
        // A linear congruential step modulo 2^64. Its low bits repeat after short periods, so the
        // index is taken from the top 31 bits.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return trigrams.keyAt((seed >> 33) % trigrams.recordCount());
    };
    // The calls are prepared in advance, so neither the draws nor the building of strings is
    // timed.
    for (int i = 0; i < 16384; ++i) {
        const std::uint64_t seen = someKey();
        // The context and the word's first character come from one record and so form a trigram
        // the table holds. The second character comes from another draw, so it need not ever have
        // followed the first.
        calls.emplace_back(character(seen, 2) + character(seen, 1), character(seen, 0) + character(someKey(), 0));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [context, word] = calls[i++ % calls.size()];
        benchmark::DoNotOptimize(model.languageLogProbability(context, word));
    }
}
BENCHMARK(BM_LanguageLogProbabilitySpread);

void BM_ModelWordScoreCached(benchmark::State& state) {
    const ContextModel model(loadContextModels(ORVANE_RESOURCE_DIR), someCharacters());
    // Kept across iterations: after the first 20 calls the same word and context pairs come round
    // again.
    ModelWordCache cache;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(modelWordScore(model, cache, {"x", kWords[i % 5], 100}, kContexts[i % 4]));
        ++i;
    }
}
BENCHMARK(BM_ModelWordScoreCached);

}  // namespace
