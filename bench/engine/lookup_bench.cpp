// Lookup latency (exact, prefix, initials) and preparation time of the pinyin
// engine. Runs on the lexicon in the folder named by --resources=DIR or
// ORVANE_PINYIN_RESOURCE_DIR, else on a generated fixture of about 100 000 rows.
// Caches go to a temporary HOME, never the user's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/initials_preparation.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

struct BenchSetup {
    std::filesystem::path scratch;
    testing::FixedEnvironment environment;
    testing::RecordingLog log;
    bool realLexicon = false;
};

BenchSetup& setup() {
    static BenchSetup instance;
    return instance;
}

void prepareSetup(std::optional<std::string> resources) {
    BenchSetup& s = setup();
    char pattern[] = "/tmp/orvane-engine-bench-XXXXXX";
    s.scratch = ::mkdtemp(pattern);
    if (!resources) {
        auto rows = testing::standardRows();
        const auto filler = testing::fillerRows(100000);
        rows.insert(rows.end(), filler.begin(), filler.end());
        resources = testing::FixtureResources::write(s.scratch / "Resources", rows).folder.string();
    } else {
        s.realLexicon = true;
    }
    s.environment.set("ORVANE_PINYIN_RESOURCE_DIR", *resources);
    s.environment.set("HOME", (s.scratch / "home").string());
}

MacOSPinyinDecoder& preparedEngine() {
    static std::unique_ptr<MacOSPinyinDecoder> engine = [] {
        auto made = std::make_unique<MacOSPinyinDecoder>(setup().environment, setup().log);
        if (!made->prepare()) std::abort();
        return made;
    }();
    return *engine;
}

const std::vector<std::string> kReadings{"nihao", "zhongguo", "yinhang", "lvse", "xian", "shi", "de",
                                         "women", "shijian", "diannao", "pengyou", "gongzuo"};
const std::vector<std::string> kPrefixes{"zhongg", "nih", "yinh", "shij", "dian", "peng", "gongz", "wom"};
const std::vector<std::string> kInitials{"zg", "nh", "yh", "sj", "dn", "py", "gz", "wm", "zgr", "bjdx"};

// Uncached: straight from SQLite, as the first keystroke of a reading sees it.
void BM_ExactLookupUncached(benchmark::State& state) {
    const LexiconDatabase& lexicon = *preparedEngine().lexiconDatabase();
    std::size_t i = 0;
    for (auto _ : state) {
        std::size_t rows = 0;
        lexicon.visitExactRows(kReadings[i++ % kReadings.size()], [&](const LexiconRow&) { ++rows; }, neverCancelled);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ExactLookupUncached)->Unit(benchmark::kMicrosecond);

void BM_ExactLookupCached(benchmark::State& state) {
    MacOSPinyinDecoder& engine = preparedEngine();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.entries(kReadings[i++ % kReadings.size()], LookupMode::exact, 0, neverCancelled));
    }
}
BENCHMARK(BM_ExactLookupCached)->Unit(benchmark::kMicrosecond);

void BM_PrefixLookup(benchmark::State& state) {
    MacOSPinyinDecoder& engine = preparedEngine();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.entries(kPrefixes[i++ % kPrefixes.size()], LookupMode::prefix, 20, neverCancelled));
    }
}
BENCHMARK(BM_PrefixLookup)->Unit(benchmark::kMicrosecond);

void BM_InitialsLookup(benchmark::State& state) {
    MacOSPinyinDecoder& engine = preparedEngine();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.entries(kInitials[i++ % kInitials.size()], LookupMode::initials, 20, neverCancelled));
    }
}
BENCHMARK(BM_InitialsLookup)->Unit(benchmark::kMicrosecond);

// A first start: hash, verify, inventory and a fresh initials index.
void BM_ColdPrepare(benchmark::State& state) {
    BenchSetup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(InitialsPreparation::indexFolder(s.scratch / "home" / "Library" / "Caches"));
        MacOSPinyinDecoder engine(s.environment, s.log);
        state.ResumeTiming();
        if (!engine.prepare()) state.SkipWithError("preparation failed");
    }
}
BENCHMARK(BM_ColdPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);

// A later start: hash, verify, inventory and reopening (and checking) the index.
void BM_WarmPrepare(benchmark::State& state) {
    preparedEngine();  // the index exists
    for (auto _ : state) {
        MacOSPinyinDecoder engine(setup().environment, setup().log);
        if (!engine.prepare()) state.SkipWithError("preparation failed");
    }
}
BENCHMARK(BM_WarmPrepare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace orvane::engine

int main(int argc, char** argv) {
    std::optional<std::string> resources;
    if (const char* fromEnvironment = std::getenv("ORVANE_PINYIN_RESOURCE_DIR")) resources = fromEnvironment;
    std::vector<char*> remaining;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--resources=", 0) == 0) {
            resources = argument.substr(12);
        } else {
            remaining.push_back(argv[i]);
        }
    }
    orvane::engine::prepareSetup(resources);
    int remainingCount = static_cast<int>(remaining.size());
    benchmark::Initialize(&remainingCount, remaining.data());
    benchmark::AddCustomContext("lexicon", orvane::engine::setup().realLexicon ? *resources : "fixture, 100031 rows");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(orvane::engine::setup().scratch);
    return 0;
}
