// Preparation cost of the built typing vocabulary: read, check, digest and file every
// line under its keys, as the engine does once per successful preparation.
#include <benchmark/benchmark.h>

#include <fstream>

#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"

namespace {

using namespace orvane::engine;

const std::filesystem::path kVocabulary = std::filesystem::path(ORVANE_RESOURCE_DIR) / "TypingVocabulary.tsv";

// The file's own syllables stand in for the lexicon's: every line then passes, which is
// the case the engine meets.
std::set<std::string> syllablesOfTheFile() {
    std::set<std::string> syllables;
    std::ifstream in(kVocabulary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        std::string reading = line.substr(first + 1, second - first - 1);
        for (std::size_t start = 0; start < reading.size();) {
            const auto end = std::min(reading.find(' ', start), reading.size());
            if (end > start) syllables.insert(reading.substr(start, end - start));
            start = end + 1;
        }
    }
    return syllables;
}

std::size_t filedEntries(const TypingVocabulary& vocabulary) {
    std::size_t count = 0;
    for (const auto* lists : {&vocabulary.exact, &vocabulary.initials, &vocabulary.prefixes})
        for (const auto& [key, entries] : *lists) count += entries.size();
    return count;
}

void BM_LoadBuiltVocabulary(benchmark::State& state) {
    const auto syllables = syllablesOfTheFile();
    std::size_t words = 0;
    std::size_t filed = 0;
    for (auto _ : state) {
        auto load = loadTypingVocabulary(kVocabulary, syllables);
        auto* loaded = std::get_if<LoadedTypingVocabulary>(&load);
        if (!loaded) {
            state.SkipWithError("the built vocabulary did not load");
            return;
        }
        words = loaded->vocabulary.weights.size();
        filed = filedEntries(loaded->vocabulary);
        benchmark::DoNotOptimize(load);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["filed_entries"] = static_cast<double>(filed);
}
BENCHMARK(BM_LoadBuiltVocabulary)->Unit(benchmark::kMillisecond);

}  // namespace
