// Per-keystroke latency of the input controller on the real engine's own
// thread, typing sentences of the development set letter by letter into the
// typing harness's document (--resources=DIR, --eval-set=FILE).
//
//   Paced/<tolerance>/<letters>: each key waits for its result. Per keystroke:
//     key_ms     key to marked text: handleEvent until it returns;
//     result_ms  key to the panel showing that key's result;
//     engine_ms  the engine's own decode of that key, in the same run;
//     share_ms   result_ms - engine_ms: what the controller, the scheme, the
//                queue hop and the main-thread hop add, split into key_ms,
//                show_ms (the result's handling on the main thread) and
//                hops_ms (the job around the decode and the two thread hops).
//     Per prefix length the same figures go to stdout.
//   Burst/<letters>: keys 5 ms apart while results arrive; decodes run per
//     sentence, and the last key to the panel showing the whole sentence.
//   Delayed/<ms>: key to marked text with a table engine that takes 0, 50 or
//     200 ms per decode: typing never waits for the engine.
//   Paced/<layout>/<n>syllables: the same as Paced, the sentences re-typed in a
//     double-pinyin layout; an odd key count may cost up to three more engine
//     decodes (other pairings), so odd_* and even_* report the key counts apart.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "macos/DizadUzazar/windows/font_renderability.h"
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"
#include "tests/macos/DizadUzazar/controller/support/controller_rig.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/input_method/double_pinyin_encoder.h"
#include "tests/support/input_method/fake_pinyin_engine.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::bench {
namespace {

using SteadyClock = std::chrono::steady_clock;
using testing::ControllerRig;
using testing::EngineThread;

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// "--name=VALUE", taken out of the command line (Google Benchmark refuses
// flags it does not know).
std::optional<std::string> takeArgument(int& argc, char** argv, std::string_view name) {
    const std::string prefix = "--" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(prefix)) continue;
        std::string value(argument.substr(prefix.size()));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return value;
    }
    return std::nullopt;
}

// The development set's sentences whose pinyin has exactly `letters`
// letters and nothing but syllables and punctuation, in file order.
std::vector<std::string> sentencesOf(const std::string& evalSet, std::size_t letters, std::size_t count) {
    std::ifstream in(evalSet);
    std::vector<std::string> result;
    std::string line;
    while (result.size() < count && std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream tokens(line.substr(tab + 1));
        std::string token;
        std::string typed;
        bool usable = true;
        while (tokens >> token) {
            const bool syllable = std::all_of(token.begin(), token.end(), [](char c) { return c >= 'a' && c <= 'z'; });
            const bool latinOrDigit = std::any_of(token.begin(), token.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            });
            if (latinOrDigit) usable = false;
            if (syllable) typed += token;
        }
        if (usable && typed.size() == letters) result.push_back(typed);
    }
    if (result.empty()) {
        std::fprintf(stderr, "no %zu-letter sentences in %s\n", letters, evalSet.c_str());
        std::exit(1);
    }
    return result;
}

// Sentences of `syllables` syllables re-typed in `layout` (those it can type).
std::vector<std::string> doublePinyinSentencesOf(const std::string& evalSet, std::size_t syllables, std::size_t count,
                                                 PinyinInputScheme layout) {
    const testing::DoublePinyinEncoder encoder(layout);
    std::ifstream in(evalSet);
    std::vector<std::string> result;
    std::string line;
    while (result.size() < count && std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream tokens(line.substr(tab + 1));
        std::vector<std::string> sentence;
        bool usable = true;
        for (std::string token; tokens >> token;) {
            if (std::all_of(token.begin(), token.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
                sentence.push_back(token);
            } else if (std::any_of(token.begin(), token.end(), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                       })) {
                usable = false;
            }
        }
        if (!usable || sentence.size() != syllables) continue;
        if (auto keys = encoder.encode(sentence)) result.push_back(*keys);
    }
    if (result.empty()) {
        std::fprintf(stderr, "no %zu-syllable sentences in %s\n", syllables, evalSet.c_str());
        std::exit(1);
    }
    return result;
}

// The process's engine seam, timing each decode as the engine thread runs it.
class TimedEngine final : public PinyinEngine {
public:
    explicit TimedEngine(PinyinEngine& engine) : engine_(engine) {}

    // Durations of the decodes run so far, in order.
    std::vector<double> decodeTimes() const {
        const std::lock_guard lock(mutex_);
        return times_;
    }

    bool prepare() override { return engine_.prepare(); }
    const engine::SyllableWeights& syllableWeights() const override { return engine_.syllableWeights(); }
    engine::MacOSPinyinSnapshot decode(std::string_view input, std::string_view context, int limit,
                                       const engine::CandidateFilter& candidateFilter,
                                       const engine::CandidateFilter& displayFilter,
                                       const engine::CancellationProbe& cancelled) const override {
        const auto start = SteadyClock::now();
        auto snapshot = engine_.decode(input, context, limit, candidateFilter, displayFilter, cancelled);
        const double elapsed = millisecondsSince(start);
        const std::lock_guard lock(mutex_);
        times_.push_back(elapsed);
        return snapshot;
    }
    std::vector<engine::MacOSPinyinCandidate> preferLearnedCandidates(std::vector<engine::MacOSPinyinCandidate> candidates,
                                                                      std::string_view input,
                                                                      engine::RawConsumedRule rule) const override {
        return engine_.preferLearnedCandidates(std::move(candidates), input, rule);
    }
    void recordSelection(std::string_view text, std::string_view input, const engine::MacOSPinyinCandidate* candidate,
                         engine::SelectionAction action, base::Instant recordedAt) override {
        engine_.recordSelection(text, input, candidate, action, recordedAt);
    }
    void recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading, int selectionCount,
                                 base::Instant recordedAt) override {
        engine_.recordConstructedPhrase(text, reading, selectionCount, recordedAt);
    }
    void clearLearning() override { engine_.clearLearning(); }
    std::int64_t storedLearningVersion() const override { return engine_.storedLearningVersion(); }
    bool prepareSpelling(const engine::SyllableWeights& weights) override { return engine_.prepareSpelling(weights); }
    std::string displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const override {
        return engine_.displaySpelling(input, unmatched);
    }

private:
    PinyinEngine& engine_;
    mutable std::mutex mutex_;
    mutable std::vector<double> times_;  // guarded by mutex_
};

// The real engine, prepared once, with a HOME of its own.
class RealEngine {
public:
    RealEngine(const std::string& resources, engine::MacOSPinyinDecoder::Options::TolerantStages tolerance) {
        char pattern[] = "/tmp/orvane-controller-bench-XXXXXX";
        scratch_ = ::mkdtemp(pattern);
        environment_.set("ORVANE_PINYIN_RESOURCE_DIR", resources);
        environment_.set("HOME", (scratch_ / "home").string());
        engine::MacOSPinyinDecoder::Options options;
        options.tolerantStages = tolerance;
        decoder_ = std::make_unique<engine::MacOSPinyinDecoder>(environment_, log_, std::move(options));
        if (!decoder_->prepare()) {
            std::fprintf(stderr, "preparation failed: %s\n", decoder_->failureReason().value_or("").c_str());
            std::exit(1);
        }
        seam_ = std::make_unique<ForwardingPinyinEngine>(*decoder_, spelling_);
    }
    ~RealEngine() { std::filesystem::remove_all(scratch_); }

    PinyinEngine& seam() { return *seam_; }

private:
    std::filesystem::path scratch_;
    engine::testing::FixedEnvironment environment_;
    engine::testing::RecordingLog log_;
    std::unique_ptr<engine::MacOSPinyinDecoder> decoder_;
    engine::PinyinSpellingModel spelling_;
    std::unique_ptr<ForwardingPinyinEngine> seam_;
};

// Pumps the main thread until the panel holds the result of the latest key;
// answers how long the main thread worked on the task that showed it.
double waitForResult(ControllerRig& rig) {
    for (;;) {
        const auto start = SteadyClock::now();
        rig.mainThread().pump();
        const double pumped = millisecondsSince(start);
        if (!rig.view().pending) return pumped;
        (void)rig.mainThread().waitForTask(std::chrono::seconds(10));
    }
}

void waitUntilReady(ControllerRig& rig) {
    for (;;) {
        for (const std::string& line : rig.diagnostics().lines()) {
            if (line == "complete-lexicon ready=true") return;
        }
        (void)rig.mainThread().waitForTask(std::chrono::milliseconds(50));
        rig.mainThread().pump();
    }
}

void clearComposition(ControllerRig& rig) {
    rig.input().send(testing::typing::keyDown(testing::typing::Key::escape));
    rig.mainThread().pump();
}

struct Keystroke {
    std::size_t prefix;
    double key;     // handleEvent, main thread
    double result;  // key to panel
    double engine;  // the engine's decode, engine thread
    double show;    // the result's handling on the main thread
    // What is left of the controller's share: the job around the decode and
    // the two thread hops (engine thread waking, main thread waking).
    double hops() const { return result - engine - key - show; }
};

void printPerPrefix(const std::string& title, const std::vector<Keystroke>& keystrokes) {
    std::map<std::size_t, std::vector<const Keystroke*>> byPrefix;
    for (const Keystroke& k : keystrokes) byPrefix[k.prefix].push_back(&k);
    std::printf("\n%s: per prefix length, ms (median / p99)\n", title.c_str());
    std::printf("%6s %17s %17s %17s %17s\n", "prefix", "key->marked", "key->panel", "engine decode", "controller share");
    for (const auto& [prefix, list] : byPrefix) {
        std::vector<double> key, result, engine, share;
        for (const Keystroke* k : list) {
            key.push_back(k->key);
            result.push_back(k->result);
            engine.push_back(k->engine);
            share.push_back(k->result - k->engine);
        }
        std::printf("%6zu %8.3f/%8.3f %8.3f/%8.3f %8.3f/%8.3f %8.3f/%8.3f\n", prefix, percentile(key, 0.5),
                    percentile(key, 0.99), percentile(result, 0.5), percentile(result, 0.99), percentile(engine, 0.5),
                    percentile(engine, 0.99), percentile(share, 0.5), percentile(share, 0.99));
    }
}

// The program's surfaces: the panel's Qt window offscreen and the font filter.
struct WindowedSurfaces {
    FontRenderability renderability;
    QtCandidateTextMeasure measure;

    ControllerRig::SurfacesChoice choice() {
        return [this](testing::HeadlessSurfaces& headless, base::Scheduler& scheduler) {
            const screens::Screens& screens = headless.screens();
            InputMethodSurfaces surfaces{
                .screens = screens,
                .applicationWindows = headless.applicationWindows(),
                .badgeWindow = headless.badge(),
                .renderability = renderability,
                .smartEditingProbe = headless.probe(),
                .panelWindows = [this, &screens, &scheduler] {
                    return std::make_unique<QtCandidatePanelWindow>(screens, measure, scheduler);
                },
            };
            return surfaces;
        };
    }
};

void typePaced(benchmark::State& state, PinyinEngine& engine, const std::vector<std::string>& sentences,
               const std::string& title, PinyinInputScheme scheme = PinyinInputScheme::fullPinyin,
               WindowedSurfaces* windowed = nullptr) {
    TimedEngine timed(engine);
    ControllerRig rig(timed, EngineThread::own, windowed != nullptr ? windowed->choice() : ControllerRig::SurfacesChoice{});
    rig.settings().setScheme(scheme);  // taken over at the first key
    waitUntilReady(rig);
    std::vector<Keystroke> keystrokes;
    std::size_t sentence = 0;
    for (auto _ : state) {
        const std::string& text = sentences[sentence++ % sentences.size()];
        for (std::size_t typed = 0; typed < text.size(); ++typed) {
            const imk::KeyEvent key = testing::typing::keyDownTyping(text[typed]).value();
            const std::size_t decodesBefore = timed.decodeTimes().size();
            const auto start = SteadyClock::now();
            rig.input().send(key);
            const double toMarked = millisecondsSince(start);
            const double showing = waitForResult(rig);
            const double toPanel = millisecondsSince(start);
            const std::vector<double> decodes = timed.decodeTimes();
            double engineTime = 0;
            for (std::size_t i = decodesBefore; i < decodes.size(); ++i) engineTime += decodes[i];
            keystrokes.push_back(Keystroke{typed + 1, toMarked, toPanel, engineTime, showing});
        }
        clearComposition(rig);
    }
    std::vector<double> key, result, engineTimes, share, show, hops;
    for (const Keystroke& k : keystrokes) {
        key.push_back(k.key);
        result.push_back(k.result);
        engineTimes.push_back(k.engine);
        share.push_back(k.result - k.engine);
        show.push_back(k.show);
        hops.push_back(k.hops());
    }
    state.counters["show_med_ms"] = percentile(show, 0.5);
    state.counters["show_p99_ms"] = percentile(show, 0.99);
    state.counters["hops_med_ms"] = percentile(hops, 0.5);
    state.counters["hops_p99_ms"] = percentile(hops, 0.99);
    state.counters["key_med_ms"] = percentile(key, 0.5);
    state.counters["key_p99_ms"] = percentile(key, 0.99);
    state.counters["result_med_ms"] = percentile(result, 0.5);
    state.counters["result_p99_ms"] = percentile(result, 0.99);
    state.counters["engine_med_ms"] = percentile(engineTimes, 0.5);
    state.counters["engine_p99_ms"] = percentile(engineTimes, 0.99);
    state.counters["share_med_ms"] = percentile(share, 0.5);
    state.counters["share_p99_ms"] = percentile(share, 0.99);
    if (windowed != nullptr) {
        const auto counts = windowed->renderability.cacheCounts();
        state.counters["render_hit_rate"] =
            counts.hits + counts.misses == 0 ? 0.0 : static_cast<double>(counts.hits) / static_cast<double>(counts.hits + counts.misses);
    }
    if (isDoublePinyin(scheme)) {
        for (const bool odd : {true, false}) {
            std::vector<double> parityResult, parityShare;
            for (const Keystroke& k : keystrokes) {
                if ((k.prefix % 2 == 1) != odd) continue;
                parityResult.push_back(k.result);
                parityShare.push_back(k.result - k.engine);
            }
            const std::string parity = odd ? "odd_" : "even_";
            state.counters[parity + "result_p99_ms"] = percentile(parityResult, 0.99);
            state.counters[parity + "result_med_ms"] = percentile(parityResult, 0.5);
            state.counters[parity + "share_p99_ms"] = percentile(parityShare, 0.99);
        }
    }
    printPerPrefix(title, keystrokes);
}

// Keys 5 ms apart, the main thread pumping between them as its event loop would.
void typeBurst(benchmark::State& state, PinyinEngine& engine, const std::vector<std::string>& sentences) {
    TimedEngine timed(engine);
    ControllerRig rig(timed, EngineThread::own);
    waitUntilReady(rig);
    std::vector<double> lastKeyToPanel;
    std::vector<double> decodesPerSentence;
    std::size_t sentence = 0;
    std::size_t wrongFinal = 0;
    for (auto _ : state) {
        const std::string& text = sentences[sentence++ % sentences.size()];
        const std::size_t decodesBefore = timed.decodeTimes().size();
        auto lastKey = SteadyClock::now();
        for (const char letter : text) {
            while (millisecondsSince(lastKey) < 5) {
                (void)rig.mainThread().waitForTask(std::chrono::milliseconds(1));
                rig.mainThread().pump();
            }
            lastKey = SteadyClock::now();
            rig.input().send(testing::typing::keyDownTyping(letter).value());
        }
        waitForResult(rig);
        lastKeyToPanel.push_back(millisecondsSince(lastKey));
        decodesPerSentence.push_back(static_cast<double>(timed.decodeTimes().size() - decodesBefore));
        // The panel shows the whole sentence's result: its first candidate covers every letter.
        if (rig.view().candidates.empty()) ++wrongFinal;
        clearComposition(rig);
    }
    state.counters["letters"] = static_cast<double>(sentences.front().size());
    state.counters["decodes_med"] = percentile(decodesPerSentence, 0.5);
    state.counters["last_key_to_panel_med_ms"] = percentile(lastKeyToPanel, 0.5);
    state.counters["last_key_to_panel_p99_ms"] = percentile(lastKeyToPanel, 0.99);
    state.counters["final_without_candidates"] = static_cast<double>(wrongFinal);
}

// Key to marked text while the engine takes `delay` per decode.
void typeWithSlowEngine(benchmark::State& state, std::chrono::milliseconds delay,
                        const std::vector<std::string>& sentences) {
    testing::FakePinyinEngine engine;
    engine.setDecodeHook([delay](std::string_view) { std::this_thread::sleep_for(delay); });
    ControllerRig rig(engine, EngineThread::own);
    waitUntilReady(rig);
    std::vector<double> key;
    std::size_t sentence = 0;
    for (auto _ : state) {
        const std::string& text = sentences[sentence++ % sentences.size()];
        for (const char letter : text) {
            const imk::KeyEvent event = testing::typing::keyDownTyping(letter).value();
            const auto start = SteadyClock::now();
            rig.input().send(event);
            key.push_back(millisecondsSince(start));
            rig.mainThread().pump();
        }
        clearComposition(rig);
    }
    state.counters["key_med_ms"] = percentile(key, 0.5);
    state.counters["key_p99_ms"] = percentile(key, 0.99);
}

}  // namespace
}  // namespace orvane::ime::bench

int main(int argc, char** argv) {
    using orvane::engine::MacOSPinyinDecoder;
    using namespace orvane::ime::bench;
    const std::string resources = orvane::engine::takeResourceFolder(argc, argv).value_or(ORVANE_BUILT_RESOURCES_DIR);
    const std::string evalSet = takeArgument(argc, argv, "eval-set").value_or(ORVANE_DEFAULT_EVAL_SET);
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication application(argc, argv);  // the panel's windows, offscreen

    const std::map<std::size_t, std::vector<std::string>> sentences{{20, sentencesOf(evalSet, 20, 16)},
                                                                    {32, sentencesOf(evalSet, 32, 16)}};
    RealEngine tolerant(resources, MacOSPinyinDecoder::Options::TolerantStages::on);
    RealEngine exact(resources, MacOSPinyinDecoder::Options::TolerantStages::off);
    for (const auto& [letters, list] : sentences) {
        const std::string suffix = "/" + std::to_string(letters) + "letters";
        for (auto* engine : {&tolerant, &exact}) {
            const std::string name = std::string("Paced/") + (engine == &tolerant ? "tolerant" : "exact") + suffix;
            benchmark::RegisterBenchmark(name.c_str(), [engine, &list, name](benchmark::State& state) {
                typePaced(state, engine->seam(), list, name);
            })->Unit(benchmark::kMillisecond)->Iterations(32);
        }
        benchmark::RegisterBenchmark(("Burst" + suffix).c_str(), [&tolerant, &list](benchmark::State& state) {
            typeBurst(state, tolerant.seam(), list);
        })->Unit(benchmark::kMillisecond)->Iterations(16);
    }
    using orvane::ime::PinyinInputScheme;
    for (const PinyinInputScheme layout :
         {PinyinInputScheme::flypy, PinyinInputScheme::natural, PinyinInputScheme::microsoft}) {
        const std::string name = "Paced/" + std::string(orvane::ime::rawValue(layout)) + "/10syllables";
        auto list = std::make_shared<std::vector<std::string>>(doublePinyinSentencesOf(evalSet, 10, 16, layout));
        benchmark::RegisterBenchmark(name.c_str(), [&tolerant, list, name, layout](benchmark::State& state) {
            typePaced(state, tolerant.seam(), *list, name, layout);
        })->Unit(benchmark::kMillisecond)->Iterations(32);
    }
    // The same typing with the program's surfaces: the panel window, the caret
    // anchor and the font filter; the first pass fills the filter's cache
    // (cold), the next ones find it warm.
    for (const auto& [letters, list] : sentences) {
        for (auto* engine : {&tolerant, &exact}) {
            const std::string name = std::string("Windowed/") + (engine == &tolerant ? "tolerant" : "exact") + "/" +
                                     std::to_string(letters) + "letters";
            benchmark::RegisterBenchmark(name.c_str(), [engine, &list, name](benchmark::State& state) {
                WindowedSurfaces windowed;
                typePaced(state, engine->seam(), list, name, PinyinInputScheme::fullPinyin, &windowed);
            })->Unit(benchmark::kMillisecond)->Iterations(32);
        }
    }
    for (const int delay : {0, 50, 200}) {
        benchmark::RegisterBenchmark(("Delayed/" + std::to_string(delay) + "ms").c_str(),
                                     [delay, &sentences](benchmark::State& state) {
                                         typeWithSlowEngine(state, std::chrono::milliseconds(delay), sentences.at(20));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(4);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
