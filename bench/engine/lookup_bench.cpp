// Lookup latency (exact, prefix, initials) and preparation time of the pinyin
// engine. Runs on the lexicon in the folder named by --resources=DIR or
// ORVANE_PINYIN_RESOURCE_DIR, else on a generated fixture of about 100 000 rows.
// Caches go to a temporary HOME, never the user's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/initials_preparation.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

// Times one shared, prepared decoder on lookups, and newly made decoders on preparation. main
// builds the context, whose constructor finds or writes the lexicon and prepares the shared
// engine; the benchmarks registered afterwards reach it through references. The shared and the new
// decoders use the same temporary HOME, so the index that one leaves on disk is what the next one
// finds. That is why ColdPrepare clears it before each preparation and WarmPrepare does not.
const std::vector<std::string> kReadings{"nihao", "zhongguo", "yinhang", "lvse", "xian", "shi", "de",
                                         "women", "shijian", "diannao", "pengyou", "gongzuo"};
// Spellings cut short: "zhongg" stops one letter into the second syllable, while "dian" ends on a
// whole one.
const std::vector<std::string> kPrefixes{"zhongg", "nih", "yinh", "shij", "dian", "peng", "gongz", "wom"};
const std::vector<std::string> kInitials{"zg", "nh", "yh", "sj", "dn", "py", "gz", "wm", "zgr", "bjdx"};

// Everything the benchmarks share, owned by main.
class BenchContext {
public:
    explicit BenchContext(std::optional<std::string> resources) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvane-engine-bench-XXXXXX";
        scratch_ = ::mkdtemp(pattern);
        if (resources) {
            description_ = *resources;
        } else {
            auto rows = testing::standardRows();
            const auto filler = testing::fillerRows(100000);
            rows.insert(rows.end(), filler.begin(), filler.end());
            // Fills the empty optional, so that setting the resource folder below can dereference
            // it in both cases.
            resources = testing::FixtureResources::write(scratch_ / "Resources", rows).folder.string();
            description_ = "fixture, " + std::to_string(rows.size()) + " rows";
        }
        environment_.set("ORVANE_PINYIN_RESOURCE_DIR", *resources);
        // removeIndexes() builds its path from the same folder; change the two together.
        environment_.set("HOME", (scratch_ / "home").string());
        engine_ = std::make_unique<MacOSPinyinDecoder>(environment_, log_);
        if (!engine_->prepare()) {
            std::fprintf(stderr, "preparation failed: %s\n", engine_->failureReason().value_or("").c_str());
            std::exit(1);
        }
    }
    ~BenchContext() { std::filesystem::remove_all(scratch_); }

    const std::string& description() const { return description_; }
    MacOSPinyinDecoder& engine() { return *engine_; }
    // Not prepared yet: the benchmarks time prepare() themselves.
    std::unique_ptr<MacOSPinyinDecoder> freshEngine() { return std::make_unique<MacOSPinyinDecoder>(environment_, log_); }
    void removeIndexes() {
        std::filesystem::remove_all(InitialsPreparation::indexFolder(scratch_ / "home" / "Library" / "Caches"));
    }

private:
    std::filesystem::path scratch_;
    std::string description_;
    testing::FixedEnvironment environment_;
    testing::RecordingLog log_;
    // Declared after the environment and the log it is built with, so that it is destroyed before
    // them.
    std::unique_ptr<MacOSPinyinDecoder> engine_;
};

void registerBenchmarks(BenchContext& context) {
    // Uncached: straight from SQLite, as the first keystroke of a reading sees it.
    benchmark::RegisterBenchmark("ExactLookupUncached", [&context](benchmark::State& state) {
        const LexiconDatabase& lexicon = *context.engine().lexiconDatabase();
        std::size_t i = 0;
        for (auto _ : state) {
            std::size_t rows = 0;
            // The index wraps round: with 12 readings the 13th iteration uses "nihao" again, so
            // the figure is a mean over the list.
            lexicon.visitExactRows(kReadings[i++ % kReadings.size()], [&](const LexiconRow&) { ++rows; },
                                   neverCancelled);
            benchmark::DoNotOptimize(rows);
        }
    })->Unit(benchmark::kMicrosecond);

    // Both lambdas keep a reference to `inputs`, so only vectors that outlive the run may be
    // passed, never a temporary.
    const auto lookup = [&context](const std::vector<std::string>& inputs, LookupMode mode) {
        return [&context, &inputs, mode](benchmark::State& state) {
            std::size_t i = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(context.engine().entries(inputs[i++ % inputs.size()], mode, 20, neverCancelled));
            }
        };
    };
    benchmark::RegisterBenchmark("ExactLookupCached", lookup(kReadings, LookupMode::exact))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PrefixLookup", lookup(kPrefixes, LookupMode::prefix))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("InitialsLookup", lookup(kInitials, LookupMode::initials))->Unit(benchmark::kMicrosecond);

    // A first start: hash, verify, inventory and a fresh initials index.
    benchmark::RegisterBenchmark("ColdPrepare", [&context](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            context.removeIndexes();
            // Made while the clock is stopped, but destroyed at the end of the body with it
            // running, so teardown is counted.
            auto engine = context.freshEngine();
            state.ResumeTiming();
            if (!engine->prepare()) state.SkipWithError("preparation failed");
        }
    })->Unit(benchmark::kMillisecond)->Iterations(3);

    // A later start: hash, verify, inventory, reopening and checking the index.
    benchmark::RegisterBenchmark("WarmPrepare", [&context](benchmark::State& state) {
        context.engine();  // its index exists
        for (auto _ : state) {
            // Construction is timed here, unlike in ColdPrepare.
            auto engine = context.freshEngine();
            if (!engine->prepare()) state.SkipWithError("preparation failed");
        }
    })->Unit(benchmark::kMillisecond)->Iterations(5);
}

}  // namespace
}  // namespace orvane::engine

int main(int argc, char** argv) {
    const std::optional<std::string> resources = orvane::engine::takeResourceFolder(argc, argv);
    // Comes before the context, so that --help ends the program before a fixture is written.
    benchmark::Initialize(&argc, argv);
    orvane::engine::BenchContext context(resources);
    orvane::engine::registerBenchmarks(context);
    // Has to precede the run, which prints the context ahead of the results.
    benchmark::AddCustomContext("lexicon", context.description());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
