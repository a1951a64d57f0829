// Exact lookups in the built-in pinyin tables, hit and miss. Besides the
// mean Google Benchmark reports, each run times every lookup of a key list one
// by one and reports the median and the 99th percentile in nanoseconds.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/pinyin_tables.h"

namespace orvane::app {
namespace {

using Lookup = std::span<const std::string_view> (*)(std::string_view);

// Builds the keys from the table's own spellings, so a hit key always names a row that exists. A
// miss key keeps the full spelling and adds two letters: zhong becomes zhongqx, which stays close
// to a stored key instead of failing on its first letter.
std::vector<std::string> keysOf(std::span<const PinyinCandidateRow> table, bool miss) {
    std::vector<std::string> keys;
    for (const auto& row : table) keys.push_back(miss ? std::string(row.spelling) + "qx" : std::string(row.spelling));
    return keys;
}

// Runs after the benchmark loop, so its clock readings stay out of the reported mean. Each sample
// covers one lookup plus the cost of reading the clock, and keys must hold at least one entry for
// the indexing below.
void reportPercentiles(benchmark::State& state, Lookup lookup, const std::vector<std::string>& keys) {
    std::vector<double> nanoseconds;
    nanoseconds.reserve(keys.size());
    for (const auto& key : keys) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lookup(key));
        nanoseconds.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    // Both indexes use integer division on the sorted samples and stay below the size: 200 samples
    // give index 100 for the median and 198 for the 99th percentile.
    state.counters["median_ns"] = nanoseconds[nanoseconds.size() / 2];
    state.counters["p99_ns"] = nanoseconds[nanoseconds.size() * 99 / 100];
}

void lookups(benchmark::State& state, std::span<const PinyinCandidateRow> (*table)(), Lookup lookup, bool miss) {
    const auto keys = keysOf(table(), miss);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(keys[next]));
        // Wraps by comparison, which keeps a division out of the timed loop.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    reportPercentiles(state, lookup, keys);
}

BENCHMARK_CAPTURE(lookups, candidate_hit, pinyinCandidateTable, pinyinCandidates, false);
BENCHMARK_CAPTURE(lookups, candidate_miss, pinyinCandidateTable, pinyinCandidates, true);
BENCHMARK_CAPTURE(lookups, prefix_hit, pinyinPrefixPhraseTable, pinyinPrefixPhrases, false);
BENCHMARK_CAPTURE(lookups, prefix_miss, pinyinPrefixPhraseTable, pinyinPrefixPhrases, true);
BENCHMARK_CAPTURE(lookups, initials_hit, pinyinInitialsPhraseTable, pinyinInitialsPhrases, false);
BENCHMARK_CAPTURE(lookups, initials_miss, pinyinInitialsPhraseTable, pinyinInitialsPhrases, true);
BENCHMARK_CAPTURE(lookups, english_hit, englishPrefixWordTable, englishPrefixWords, false);
BENCHMARK_CAPTURE(lookups, english_miss, englishPrefixWordTable, englishPrefixWords, true);

// Asks only about syllables taken from the list itself, so this measures hits.
void syllableMembership(benchmark::State& state) {
    const auto syllables = pinyinSyllables();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(isPinyinSyllable(syllables[next]));
        next = next + 1 == syllables.size() ? 0 : next + 1;
    }
}
BENCHMARK(syllableMembership);

}  // namespace
}  // namespace orvane::app
