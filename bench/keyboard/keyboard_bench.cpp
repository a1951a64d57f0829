// Latency of the in-app keyboard's engines: the nine-key engine's index build
// and per-keystroke calls on realistic and adversarial digits (with p50 and
// p99 per call), its growth with the number of digits, and the prediction
// table's lookups, load time and memory on the table the build wrote.
//
// The nine-key tables are the stand-ins of tests/app/keyboard (the library's
// character table, the rest derived from it) until the library has its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "app/keyboard/prediction_table.h"
#include "app/keyboard/t9_pinyin_engine.h"
#include "app/pinyin_candidate_table.h"
#include "base/atomic_file.h"
#include "base/utf8_decoder.h"
#include "tests/app/keyboard/standin_pinyin_tables.h"

namespace {

using orvane::app::T9PinyinEngine;
using Clock = std::chrono::steady_clock;

// The tables are made on the first call and then shared by every benchmark in the process. The
// static keeps them alive, so the returned reference can be held without owning anything.
const orvane::testing::OwnedPinyinTables& standInTables() {
    static const auto tables = orvane::testing::makeStandInPinyinTables();
    return *tables;
}

// The value below which `fraction` of the samples lie (nearest rank).
double quantileOf(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    // Adding 0.5 before the cut rounds to the nearest rank. For 100 samples, 0.99 gives 98.01 +
    // 0.5, so index 98, and 1.0 gives 99.5, so index 99, the largest sample. A fraction within 0
    // to 1 therefore never leaves the vector.
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    // Only the element at the rank has to be in its sorted place, so a full sort is not needed.
    // The samples came in by value, which leaves the caller's order alone for the next quantile.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
    return samples[rank];
}

std::string typedDigits(std::string_view letters) {
    const auto digitOf = standInTables().tables().keypadDigit;
    std::string digits;
    for (const char letter : letters) digits.append(digitOf(std::string_view(&letter, 1)));
    return digits;
}

// The first 2000 keys of the character table, typed digit by digit.
std::vector<std::string> realisticDigits() {
    std::vector<std::string> inputs;
    std::size_t keys = 0;
    for (const auto& row : orvane::app::pinyinCandidateTable()) {
        if (++keys > 2000) break;
        const std::string digits = typedDigits(row.spelling);
        // Each key adds all its prefixes, as if every keystroke were looked up: "64426" adds "6",
        // "64", "644", "6442" and "64426". Prefixes shared by several keys stay in the list as
        // duplicates, so common beginnings weigh more in the quantiles.
        for (std::size_t length = 1; length <= digits.size(); ++length) inputs.push_back(digits.substr(0, length));
    }
    return inputs;
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text.append(piece);
    return text;
}

// Builds 14 inputs: eight runs of one digit and six mixed ones. BM_T9CandidatesEachAdversarial
// addresses them by position, so adding or removing one means changing its range as well.
std::vector<std::string> adversarialDigits() {
    std::vector<std::string> inputs;
    for (char digit = '2'; digit <= '9'; ++digit) inputs.push_back(std::string(32, digit));
    inputs.push_back(repeated("64", 16));
    inputs.push_back("9466448664267");  // zhongguoniha, then a 7 no syllable continues
    inputs.push_back("64426944647");
    inputs.push_back(repeated("64426", 6));
    // Sixteen single digits with a separator between each two, 31 characters in all.
    std::string parts = "2";
    for (int i = 1; i < 16; ++i) parts.append("'2");
    inputs.push_back(parts);
    std::string pairs;
    // Sixteen two-digit groups that alternate, beginning "64'94'64", with no separator before the
    // first.
    for (int i = 0; i < 16; ++i) pairs.append(i == 0 ? "" : "'").append(i % 2 == 0 ? "64" : "94");
    inputs.push_back(pairs);
    return inputs;
}

enum class Call { labels, candidates };

// Runs every input once per pass and keeps one sample per call. The time column of the benchmark
// is then the cost of a whole sweep, including the clock reads, while the counters describe single
// calls.
void reportPerCall(benchmark::State& state, const std::vector<std::string>& inputs, Call call) {
    const T9PinyinEngine engine(standInTables().tables());
    engine.labelsFor("2");  // the index is built outside the timing
    // Collects across all passes, so 14 inputs over 200 passes give 2800 samples to take the
    // quantiles from.
    std::vector<double> micros;
    for (auto _ : state) {
        for (const std::string& digits : inputs) {
            const auto start = Clock::now();
            if (call == Call::labels) {
                benchmark::DoNotOptimize(engine.labelsFor(digits));
            } else {
                benchmark::DoNotOptimize(engine.candidatesFor(digits, ""));
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    state.counters["p50_us"] = quantileOf(micros, 0.5);
    state.counters["p99_us"] = quantileOf(micros, 0.99);
    state.counters["max_us"] = quantileOf(micros, 1.0);
    state.counters["inputs"] = static_cast<double>(inputs.size());
}

void BM_T9IndexBuild(benchmark::State& state) {
    const auto tables = standInTables().tables();
    for (auto _ : state) {
        // A new engine each pass, because the index is built on the first lookup and then kept.
        // The call below triggers that build, so the result also includes one lookup and the
        // engine's destruction.
        const T9PinyinEngine engine(tables);
        benchmark::DoNotOptimize(engine.labelsFor("64"));
    }
}
BENCHMARK(BM_T9IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_T9LabelsRealistic(benchmark::State& state) { reportPerCall(state, realisticDigits(), Call::labels); }
void BM_T9CandidatesRealistic(benchmark::State& state) { reportPerCall(state, realisticDigits(), Call::candidates); }
void BM_T9LabelsAdversarial(benchmark::State& state) { reportPerCall(state, adversarialDigits(), Call::labels); }
void BM_T9CandidatesAdversarial(benchmark::State& state) {
    reportPerCall(state, adversarialDigits(), Call::candidates);
}
// Three passes are enough here because one already covers the prefixes of up to 2000 keys; the
// short adversarial list gets 200 passes instead.
BENCHMARK(BM_T9LabelsRealistic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_T9CandidatesRealistic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_T9LabelsAdversarial)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_T9CandidatesAdversarial)->Unit(benchmark::kMillisecond)->Iterations(200);

// One adversarial set at a time, so a slow one shows by name.
void BM_T9CandidatesEachAdversarial(benchmark::State& state) {
    // The argument is an index into the list, and at() throws if the range registered below ever
    // runs past its end.
    const std::string digits = adversarialDigits().at(static_cast<std::size_t>(state.range(0)));
    const T9PinyinEngine engine(standInTables().tables());
    engine.labelsFor("2");
    for (auto _ : state) benchmark::DoNotOptimize(engine.candidatesFor(digits, ""));
    state.SetLabel(digits);
}
// Both ends are included, so 0 to 13 reaches each of the 14 inputs.
BENCHMARK(BM_T9CandidatesEachAdversarial)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// Growth with the number of digits: "64426" repeated and cut, with and without separators.
void BM_T9CandidatesByLength(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Thirteen repeats make 65 digits, just enough for the largest length of 64. A length of 8
    // gives "64426644".
    const std::string digits = repeated("64426", 13).substr(0, n);
    const T9PinyinEngine engine(standInTables().tables());
    engine.labelsFor("2");
    for (auto _ : state) benchmark::DoNotOptimize(engine.candidatesFor(digits, ""));
    // Tells the library which n this run stands for; Complexity() fits its growth curve through
    // these values at 4, 8, 16, 32 and 64.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_T9CandidatesByLength)->RangeMultiplier(2)->Range(4, 64)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_T9SeparatedCandidatesByLength(benchmark::State& state) {
    std::string digits;
    // Puts a separator before every second digit except the first, so a length of 8 gives
    // "64'42'64'42". The length counts digits only: 64 of them come with 31 separators.
    for (int i = 0; i < state.range(0); ++i) digits.append(i == 0 ? "" : (i % 2 == 0 ? "'" : "")).push_back("6442"[i % 4]);
    const T9PinyinEngine engine(standInTables().tables());
    engine.labelsFor("2");
    for (auto _ : state) benchmark::DoNotOptimize(engine.candidatesFor(digits, ""));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_T9SeparatedCandidatesByLength)
    ->RangeMultiplier(2)
    ->Range(4, 64)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

const std::filesystem::path& predictionAsset() {
    static const std::filesystem::path path =
        std::filesystem::path(ORVANE_HOST_RESOURCES_DIR) / std::string(orvane::app::PinyinPredictionLexicon::kAssetPath);
    return path;
}

// Reading, checking and parsing the built table: what start-up waits for.
void BM_PredictionLoad(benchmark::State& state) {
    const auto size = std::filesystem::file_size(predictionAsset());
    // Kept outside the loop because each table is destroyed at the end of its pass, while the
    // counters are written after the last one.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = orvane::base::readWholeFile(predictionAsset());
        // The missing-file test comes first, so the text is looked into only when there is one.
        if (!text || !orvane::base::isValidUtf8(*text)) {
            state.SkipWithError("the built prediction table cannot be read");
            return;
        }
        const auto table = orvane::app::PredictionTable::parse(*text);
        bytes = table.approximateBytes();
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["table_bytes"] = static_cast<double>(bytes);
    // A value of 3 would mean that the parsed table takes three times the size of its file.
    state.counters["table_per_file"] = static_cast<double>(bytes) / static_cast<double>(size);
}
BENCHMARK(BM_PredictionLoad)->Unit(benchmark::kMillisecond);

// Loads the lexicon on the first call and shares it afterwards. The load is asynchronous, so the
// initializer keeps processing Qt events until the result is ready; this needs the
// QCoreApplication that main() creates before any benchmark runs.
orvane::app::PinyinPredictionLexicon& loadedLexicon() {
    static auto lexicon = [] {
        auto loaded = std::make_unique<orvane::app::PinyinPredictionLexicon>(
            orvane::app::bundleAssetReader(ORVANE_HOST_RESOURCES_DIR));
        auto prewarm = loaded->prewarm();
        while (!prewarm.isReady()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return loaded;
    }();
    return *lexicon;
}

void BM_PredictionCandidates(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? "今天我们一起去公园散步然后吃了晚饭回家了" : std::string(200, 'a');
    // Fetched before the loop, so the one-time load is not counted as part of a lookup.
    auto& lexicon = loadedLexicon();
    for (auto _ : state) benchmark::DoNotOptimize(lexicon.candidates(text));
    state.SetLabel(state.range(0) == 0 ? "20 Chinese characters" : "200 Latin letters");
}
BENCHMARK(BM_PredictionCandidates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, since waiting for the lexicon depends on its event
    // processing; this is why the file has its own main().
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
