// What a candidate selection costs the keystroke that follows it. Choosing a
// candidate queues the learning update on the engine's serial queue, so the
// decode of the next keystroke waits behind it; this benchmark measures that
// decode against the same decode with no selection before it.
//
// Each round types the first letters of a sentence (not measured), then, at
// one instant (the keystroke), queues the selection of a word candidate when
// the round is a selection round, and the decode of what the candidate left
// plus the next letter. The latency runs from that instant to the decode's
// snapshot. Rounds with and without a selection alternate, so both see the
// same machine. The learning domain starts with a heavy user's state (512
// inputs); the resources come from --resources=DIR or
// ORVANE_PINYIN_RESOURCE_DIR, else a generated fixture lexicon stands in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "macos/DizadUzazar/engine/learning/learning_suite.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/worker/decode_job.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/engine/worker/record_selection_job.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kControllerLimit = 90;
constexpr std::size_t kTypedBeforeSelection = 12;

const std::vector<std::string> kSentences{
    "jintiantianqizhenhaowomenquchuqusanbuba", "zhegewentiwomenxuyaozixiyanjiuyixiaba",
    "wodepengyoumingtianyaolaibeijingkanwoa",  "qingnibangwozhaoyixiazhegewenjianzainali",
    "womenyiqiqukanyichangdianyingbahaobuhao", "zhongguorenminyinhangdelishihenyoujiule",
    "woxianghuijiakankanbabamamaheyeyenainai", "zuotianwanshangwozaijiaxiezuoyexiedaoshidian",
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// A heavy user's learning: 512 inputs (the limit), 8 texts and 16 recent
// choices each.
LearningState heavyLearning() {
    const std::vector<std::string> syllables{"ni", "hao", "zhong", "guo", "bei", "jing", "shang", "hai",
                                             "xue", "sheng", "dian", "hua", "peng", "you", "gong", "zuo"};
    LearningState state;
    for (std::size_t i = 0; i < 512; ++i) {
        const std::string input = syllables[i % 16] + syllables[(i / 16) % 16] + syllables[(i / 256) % 16] + "a";
        for (int text = 0; text < 8; ++text) state.learned[input]["词语" + std::to_string(text)] = 1 + text;
        state.lastSelectionAt[input] = 1.7e9 + static_cast<double>(i);
        for (int event = 0; event < 16; ++event) {
            state.selectionHistory[input].push_back(
                SelectionEvent{"词语" + std::to_string(event % 8), std::vector<std::string>{"ci", "yu"}, 4, std::nullopt});
        }
    }
    return state;
}

// Snapshots handed back from the engine queue.
class SnapshotWaiter {
public:
    void deliver(MacOSPinyinSnapshot snapshot) {
        std::lock_guard guard(mutex_);
        last_ = std::move(snapshot);
        ++delivered_;
        arrived_.notify_all();
    }
    MacOSPinyinSnapshot waitForNext() {
        std::unique_lock guard(mutex_);
        const std::size_t seen = taken_;
        arrived_.wait(guard, [&] { return delivered_ > seen; });
        taken_ = delivered_;
        return last_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t delivered_ = 0;
    std::size_t taken_ = 0;
    MacOSPinyinSnapshot last_;
};

class BenchContext {
public:
    explicit BenchContext(std::optional<std::string> resources) {
        char pattern[] = "/tmp/orvane-selection-bench-XXXXXX";
        scratch_ = ::mkdtemp(pattern);
        if (!resources) {
            auto rows = testing::standardRows();
            auto filler = testing::fillerRows(100'000);
            rows.insert(rows.end(), filler.begin(), filler.end());
            resources = testing::FixtureResources::write(scratch_ / "Resources", rows).folder.string();
            fixture_ = true;
        }
        environment_.set("ORVANE_PINYIN_RESOURCE_DIR", *resources);
        environment_.set("HOME", (scratch_ / "home").string());
        environment_.set("ORVANE_PREFERENCES_DIR", preferences().string());
        {
            prefs::FilePreferenceStore store(preferences());
            const LearningState learning = heavyLearning();
            std::vector<std::string> inputs;
            for (const auto& [input, counts] : learning.learned) inputs.push_back(input);
            LearningSuite(store, LearningSuite::defaultName).writeSelections(learning, inputs);
        }  // the suite hands its values to the store, the store writes them
        engine_ = std::make_unique<MacOSPinyinDecoder>(environment_, log_);
        if (!engine_->prepare()) {
            std::fprintf(stderr, "preparation failed: %s\n", engine_->failureReason().value_or("").c_str());
            std::exit(1);
        }
    }
    ~BenchContext() {
        engine_.reset();
        std::filesystem::remove_all(scratch_);
    }

    MacOSPinyinDecoder& engine() { return *engine_; }
    bool fixture() const { return fixture_; }
    std::filesystem::path preferences() const { return scratch_ / "prefs"; }
    std::uintmax_t learningFileBytes() const {
        std::error_code missing;
        const auto size =
            std::filesystem::file_size(preferences() / (std::string(LearningSuite::defaultName) + ".json"), missing);
        return missing ? 0 : size;
    }

private:
    std::filesystem::path scratch_;
    bool fixture_ = false;
    testing::FixedEnvironment environment_;
    testing::RecordingLog log_;
    std::unique_ptr<MacOSPinyinDecoder> engine_;
};

// The first candidate that covers only the front of the input, as a user
// picks a word and goes on typing the rest; else the top one. The fixture
// lexicon knows none of the sentences: a made-up word stands in.
MacOSPinyinCandidate partOfTheInput(const MacOSPinyinSnapshot& snapshot) {
    if (snapshot.candidates.empty()) {
        return MacOSPinyinCandidate{.text = "词语", .reading = {"ci", "yu"}, .consumed = 4,
                                    .kind = MacOSPinyinCandidate::Kind::exact};
    }
    const auto part = std::find_if(snapshot.candidates.begin(), snapshot.candidates.end(), [&](const auto& candidate) {
        return candidate.consumed > 0 && static_cast<std::size_t>(candidate.consumed) < snapshot.input.size();
    });
    return part != snapshot.candidates.end() ? *part : snapshot.candidates.front();
}

// Returns once everything queued so far has run: the worker's drain of the
// last decode may still be on the queue when its snapshot arrives, and would
// take the next decode ahead of a selection queued meanwhile.
void waitUntilIdle(SerialQueue& queue) {
    std::promise<void> idle;
    queue.post([&idle] { idle.set_value(); });
    idle.get_future().wait();
}

enum class Round { WithSelection, WithoutSelection };

void selectionThenDecode(benchmark::State& state, BenchContext& context) {
    SerialQueue queue("engine");
    MacOSPinyinWorker worker(queue);
    SnapshotWaiter waiter;
    auto decode = [&](const std::string& input) {
        worker.submit(std::make_unique<DecodeJob>(context.engine(), DecodeRequest{input, "", kControllerLimit, {}, {}},
                                                  [&waiter](MacOSPinyinSnapshot s) { waiter.deliver(std::move(s)); }));
    };
    std::vector<double> afterSelection;
    std::vector<double> withoutSelection;
    std::size_t round = 0;
    for (auto _ : state) {
        const Round kind = round % 2 == 0 ? Round::WithSelection : Round::WithoutSelection;
        const std::string& sentence = kSentences[(round / 2) % kSentences.size()];
        ++round;
        decode(sentence.substr(0, kTypedBeforeSelection));
        const MacOSPinyinCandidate chosen = partOfTheInput(waiter.waitForNext());
        waitUntilIdle(queue);
        const auto consumed =
            std::clamp<std::size_t>(static_cast<std::size_t>(chosen.consumed), 1, kTypedBeforeSelection);
        const std::string next = sentence.substr(consumed, kTypedBeforeSelection + 1 - consumed);

        const auto keystroke = Clock::now();
        if (kind == Round::WithSelection) {
            queue.add(std::make_unique<RecordSelectionJob>(
                context.engine(), RecordSelectionJob::Request{chosen.text, sentence.substr(0, consumed), chosen,
                                                              SelectionAction::choose,
                                                              base::Instant::fromSecondsSinceEpoch(1'800'000'000)}));
        }
        decode(next);
        benchmark::DoNotOptimize(waiter.waitForNext());
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - keystroke).count();
        (kind == Round::WithSelection ? afterSelection : withoutSelection).push_back(milliseconds);
    }
    state.counters["after_selection_median_ms"] = percentile(afterSelection, 0.5);
    state.counters["after_selection_p99_ms"] = percentile(afterSelection, 0.99);
    state.counters["after_selection_max_ms"] = percentile(afterSelection, 1.0);
    state.counters["without_selection_median_ms"] = percentile(withoutSelection, 0.5);
    state.counters["without_selection_p99_ms"] = percentile(withoutSelection, 0.99);
    state.counters["without_selection_max_ms"] = percentile(withoutSelection, 1.0);
    state.counters["learning_file_KiB"] = static_cast<double>(context.learningFileBytes()) / 1024;
    state.counters["fixture_lexicon"] = context.fixture() ? 1 : 0;
}

}  // namespace
}  // namespace orvane::engine

int main(int argc, char** argv) {
    std::optional<std::string> resources = orvane::engine::takeResourceFolder(argc, argv);
    benchmark::Initialize(&argc, argv);
    orvane::engine::BenchContext context(std::move(resources));
    benchmark::RegisterBenchmark("SelectionThenDecode", [&context](benchmark::State& state) {
        orvane::engine::selectionThenDecode(state, context);
    })->Unit(benchmark::kMillisecond)->Iterations(2000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
