// Per-keystroke decode latency with tolerance at work: 32-letter sentences
// with one typo, typed one letter at a time, every prefix decoded as the input
// controller would. Runs on the built resources in the folder named by
// --resources=DIR or ORVANE_PINYIN_RESOURCE_DIR (the tolerant stages need a
// real lexicon to have anything to do). Caches go to a temporary HOME.
//
// Reports the median, p99 and maximum over all keystrokes of all sentences,
// each sentence typed once into one engine, as in one typing session, and
// names the slowest keystrokes. With tolerance on, the engine is fresh in one
// benchmark and has typed other sentences first in another: an input method
// lives for hours, and a fresh engine's first sentences also pay for filling
// its memos and its heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

// Each 32 letters, one typo (swap, deletion, insertion of a neighbouring key,
// substitution by a neighbouring key), never in the first letter.
const std::vector<std::string> kSentences{
    "womenyiqiqukandianyingbahaobuhoa",   // ...hao typed hoa
    "jintiantianqizhenhoawomenchuquba",   // hao -> hoa
    "zhegewentiwomenxuyoahaohaoyanjiu",   // yao -> yoa
    "woxianghuijiachifanranhuoshuijia",   // hou -> huo
    "xiexienimendebnagzhuwohengaoxing",   // bang -> bnag
    "mingtianwoyaoqubeijingkaihuuiyix",   // hui -> huui
    "qingbazhegewenjianfasongheiwoyix",   // gei -> hei
    "tamenzaigongsigognzuolehenduonia",   // gong -> gogn
};

// Typed before the sentences above in the warmed-up run, and not counted:
// other words, the same kinds of typo, and most letters of the alphabet.
const std::vector<std::string> kWarmUpSentences{
    "laoshirangxeushengbazuoyexiewan",   // xue -> xeu
    "fandiantuijiandecaiweidoabucuo",    // dao -> doa
    "zuijinyizhizaixuexibiancheg",       // cheng -> cheg
    "chuanghuwaimianxiaqiledaxur",       // xue -> xur
    "shoujidianchikuaimeidianlle",       // le -> lle
    "zhouliunixaingqupashanma",          // xiang -> xaing
    "yinhangkademimawangjiel",           // jile -> jiel
    "xiaomaomaoshuizaishafashanf",       // shang -> shanf
};

struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
    std::size_t keystrokes = 0;
};

Figures percentiles(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
    };
    return {at(0.5), at(0.99), samples.back(), samples.size()};
}

class BenchContext {
public:
    explicit BenchContext(std::string resources) {
        char pattern[] = "/tmp/orvane-tolerance-bench-XXXXXX";
        scratch_ = ::mkdtemp(pattern);
        environment_.set("ORVANE_PINYIN_RESOURCE_DIR", resources);
        environment_.set("HOME", (scratch_ / "home").string());
    }
    ~BenchContext() { std::filesystem::remove_all(scratch_); }

    // With Tolerance::off every tolerant stage answers its neutral result:
    // the baseline.
    enum class Tolerance { on, off };

    std::unique_ptr<MacOSPinyinDecoder> preparedEngine(Tolerance tolerance) {
        MacOSPinyinDecoder::Options options;
        options.tolerantStages = tolerance == Tolerance::on ? MacOSPinyinDecoder::Options::TolerantStages::on
                                                            : MacOSPinyinDecoder::Options::TolerantStages::off;
        auto engine = std::make_unique<MacOSPinyinDecoder>(environment_, log_, std::move(options));
        if (!engine->prepare()) {
            std::fprintf(stderr, "preparation failed: %s\n", engine->failureReason().value_or("").c_str());
            std::exit(1);
        }
        return engine;
    }

private:
    std::filesystem::path scratch_;
    testing::FixedEnvironment environment_;
    testing::RecordingLog log_;
};

// One decode: the letters typed so far and how long it took.
struct Keystroke {
    std::string typed;
    double milliseconds = 0;
};

// Decodes every prefix of every sentence, as the input controller does while
// the letters are typed, and tells `took` how long each decode took.
template <typename Took>
void typeLetterByLetter(MacOSPinyinDecoder& engine, const std::vector<std::string>& sentences, Took&& took) {
    for (const std::string& sentence : sentences) {
        for (std::size_t length = 1; length <= sentence.size(); ++length) {
            std::string typed = sentence.substr(0, length);
            const auto start = std::chrono::steady_clock::now();
            const auto snapshot = engine.decode(typed, "", 9, {}, {}, neverCancelled);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(snapshot);
            took(std::move(typed), std::chrono::duration<double, std::milli>(elapsed).count());
        }
    }
}

enum class Engine { fresh, warmedUp };

// Types every sentence into a new engine; one sample per keystroke.
std::vector<Keystroke> typeSentences(BenchContext& context, BenchContext::Tolerance tolerance, Engine kind) {
    auto engine = context.preparedEngine(tolerance);
    if (kind == Engine::warmedUp) typeLetterByLetter(*engine, kWarmUpSentences, [](std::string, double) {});
    std::vector<Keystroke> samples;
    typeLetterByLetter(*engine, kSentences,
                       [&](std::string typed, double milliseconds) { samples.push_back({std::move(typed), milliseconds}); });
    return samples;
}

// The p99 comes from a few slow keystrokes: name them, so a profile can be
// aimed at the letters that make them slow rather than at the median.
void reportSlowest(std::vector<Keystroke> keystrokes, std::size_t count) {
    std::sort(keystrokes.begin(), keystrokes.end(),
              [](const Keystroke& a, const Keystroke& b) { return a.milliseconds > b.milliseconds; });
    keystrokes.resize(std::min(count, keystrokes.size()));
    for (const Keystroke& keystroke : keystrokes) {
        std::fprintf(stderr, "slow: %7.2f ms  %s\n", keystroke.milliseconds, keystroke.typed.c_str());
    }
}

// The fastest time of each keystroke over iterations of `perIteration` samples each.
std::vector<double> fastestPerKeystroke(const std::vector<double>& samples, std::size_t perIteration) {
    std::vector<double> fastest(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(perIteration));
    for (std::size_t i = perIteration; i < samples.size(); ++i) {
        fastest[i % perIteration] = std::min(fastest[i % perIteration], samples[i]);
    }
    return fastest;
}

void typingBenchmark(benchmark::State& state, BenchContext& context, BenchContext::Tolerance tolerance,
                     Engine kind) {
    std::vector<Keystroke> keystrokes;
    for (auto _ : state) {
        const auto typed = typeSentences(context, tolerance, kind);
        keystrokes.insert(keystrokes.end(), typed.begin(), typed.end());
    }
    std::vector<double> samples;
    samples.reserve(keystrokes.size());
    for (const Keystroke& keystroke : keystrokes) samples.push_back(keystroke.milliseconds);
    const Figures figures = percentiles(samples);
    // Where the time goes: the mean per input length, every fourth length.
    const std::size_t lengths = kSentences.front().size();
    for (std::size_t length = 4; length <= lengths; length += 4) {
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t i = length - 1; i < samples.size(); i += lengths) {
            sum += samples[i];
            ++count;
        }
        std::fprintf(stderr, "length %2zu: mean %.2f ms\n", length, sum / static_cast<double>(count));
    }
    reportSlowest(std::move(keystrokes), 12);
    state.counters["median_ms"] = figures.median;
    state.counters["p99_ms"] = figures.p99;
    state.counters["max_ms"] = figures.max;
    state.counters["keystrokes"] = static_cast<double>(figures.keystrokes);
    // Every iteration types the same keystrokes into a fresh engine, and a
    // shared machine only ever adds time: the fastest of each keystroke's
    // runs is the steadiest figure to compare two builds by.
    const Figures best = percentiles(fastestPerKeystroke(samples, samples.size() / state.iterations()));
    state.counters["median_best_ms"] = best.median;
    state.counters["p99_best_ms"] = best.p99;
}

void registerBenchmarks(BenchContext& context) {
    benchmark::RegisterBenchmark("TypingWithOneTypoPerKeystroke", [&context](benchmark::State& state) {
        typingBenchmark(state, context, BenchContext::Tolerance::on, Engine::fresh);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
    // Each iteration's time includes the untimed warm-up typing; the keystroke
    // figures do not.
    benchmark::RegisterBenchmark("TypingWithOneTypoAfterWarmUp", [&context](benchmark::State& state) {
        typingBenchmark(state, context, BenchContext::Tolerance::on, Engine::warmedUp);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("TypingWithOneTypoWithoutTolerance", [&context](benchmark::State& state) {
        typingBenchmark(state, context, BenchContext::Tolerance::off, Engine::fresh);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace
}  // namespace orvane::engine

int main(int argc, char** argv) {
    const std::optional<std::string> resources = orvane::engine::takeResourceFolder(argc, argv);
    if (!resources) {
        std::fprintf(stderr, "name the built resources with --resources=DIR or ORVANE_PINYIN_RESOURCE_DIR\n");
        return 2;
    }
    orvane::engine::BenchContext context(*resources);
    orvane::engine::registerBenchmarks(context);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
