// Per-keystroke decode latency through the worker, on the built resources
// (--resources=DIR or ORVANE_PINYIN_RESOURCE_DIR). Each benchmark types
// sentences one letter at a time, as the input controller does (limit 90),
// and reports the median and the 99th percentile of the keystroke latencies
// over all iterations, plus the resident memory after preparation.
//
//   Paced:  each keystroke waits for its snapshot (typing slower than decoding).
//   Burst:  every keystroke is submitted at once; each newer one cancels the
//           running decode. Reports the time to the last snapshot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/worker/decode_job.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

namespace orvane::engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kControllerLimit = 90;

const std::vector<std::string> kSentences{
    "jintiantianqizhenhaowomenquchuqusanbuba", "zhegewentiwomenxuyaozixiyanjiuyixiaba",
    "wodepengyoumingtianyaolaibeijingkanwoa",  "qingnibangwozhaoyixiazhegewenjianzainali",
    "womenyiqiqukanyichangdianyingbahaobuhao", "zhongguorenminyinhangdelishihenyoujiule",
    "woxianghuijiakankanbabamamaheyeyenainai", "zuotianwanshangwozaijiaxiezuoyexiedaoshidian",
};

// A "<field>: <n> kB" line of /proc/self/status, in kB; -1 when absent.
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// Private memory, and file pages mapped in (the model files, paged in by
// their digest check; the kernel may drop them again).
struct Resident {
    long anonymous = statusKilobytes("RssAnon");
    long file = statusKilobytes("RssFile");
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// One snapshot handed back from the engine queue.
class SnapshotWaiter {
public:
    void deliver(MacOSPinyinSnapshot snapshot) {
        std::lock_guard guard(mutex_);
        last_ = std::move(snapshot);
        ++delivered_;
        arrived_.notify_all();
    }
    void waitFor(std::size_t count) {
        std::unique_lock guard(mutex_);
        arrived_.wait(guard, [&] { return delivered_ >= count; });
    }
    MacOSPinyinSnapshot last() {
        std::lock_guard guard(mutex_);
        return last_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t delivered_ = 0;
    MacOSPinyinSnapshot last_;
};

class BenchContext {
public:
    explicit BenchContext(std::string resources) {
        char pattern[] = "/tmp/orvane-decode-bench-XXXXXX";
        scratch_ = ::mkdtemp(pattern);
        environment_.set("ORVANE_PINYIN_RESOURCE_DIR", resources);
        environment_.set("HOME", (scratch_ / "home").string());
        before_ = Resident{};
        engine_ = std::make_unique<MacOSPinyinDecoder>(environment_, log_);
        if (!engine_->prepare()) {
            std::fprintf(stderr, "preparation failed: %s\n", engine_->failureReason().value_or("").c_str());
            std::exit(1);
        }
        after_ = Resident{};
    }
    ~BenchContext() { std::filesystem::remove_all(scratch_); }

    MacOSPinyinDecoder& engine() { return *engine_; }
    JobQueue& queue() { return queue_; }
    const Resident& before() const { return before_; }
    const Resident& after() const { return after_; }

private:
    std::filesystem::path scratch_;
    testing::FixedEnvironment environment_;
    testing::RecordingLog log_;
    std::unique_ptr<MacOSPinyinDecoder> engine_;
    Resident before_;
    Resident after_;
    // The process's engine queue; runs out before the engine goes.
    SerialQueue queue_{"com.plaxon.inputmethod.pinyin.decode"};
};

std::unique_ptr<DecodeJob> jobFor(const MacOSPinyinDecoder& engine, const std::string& input, SnapshotWaiter& waiter) {
    return std::make_unique<DecodeJob>(engine, DecodeRequest{input, "", kControllerLimit, {}, {}},
                                       [&waiter](MacOSPinyinSnapshot s) { waiter.deliver(std::move(s)); });
}

void typePaced(benchmark::State& state, BenchContext& context, std::size_t letters) {
    MacOSPinyinWorker worker(context.queue());
    std::vector<double> latencies;
    std::size_t sentence = 0;
    for (auto _ : state) {
        const std::string text = kSentences[sentence++ % kSentences.size()].substr(0, letters);
        SnapshotWaiter waiter;
        for (std::size_t typed = 1; typed <= text.size(); ++typed) {
            const auto start = Clock::now();
            worker.submit(jobFor(context.engine(), text.substr(0, typed), waiter));
            waiter.waitFor(typed);
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        benchmark::DoNotOptimize(waiter.last());
    }
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["keystrokes"] = static_cast<double>(latencies.size());
    state.counters["anon_prepare_MiB"] = static_cast<double>(context.after().anonymous - context.before().anonymous) / 1024;
    state.counters["file_prepare_MiB"] = static_cast<double>(context.after().file - context.before().file) / 1024;
}

void typeBurst(benchmark::State& state, BenchContext& context, std::size_t letters) {
    MacOSPinyinWorker worker(context.queue());
    std::vector<double> lastSnapshot;
    std::size_t sentence = 0;
    for (auto _ : state) {
        const std::string text = kSentences[sentence++ % kSentences.size()].substr(0, letters);
        SnapshotWaiter waiter;
        const auto start = Clock::now();
        for (std::size_t typed = 1; typed <= text.size(); ++typed) {
            worker.submit(jobFor(context.engine(), text.substr(0, typed), waiter));
        }
        // Only jobs that were not overtaken deliver; the last one always does.
        for (;;) {
            waiter.waitFor(1);
            if (waiter.last().input == text) break;
            std::this_thread::yield();
        }
        lastSnapshot.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["last_snapshot_median_ms"] = percentile(lastSnapshot, 0.5);
    state.counters["last_snapshot_p99_ms"] = percentile(lastSnapshot, 0.99);
}

void registerBenchmarks(BenchContext& context) {
    for (const std::size_t letters : {20u, 32u}) {
        const std::string suffix = "/" + std::to_string(letters) + "letters";
        benchmark::RegisterBenchmark(("TypePaced" + suffix).c_str(), [&context, letters](benchmark::State& s) {
            typePaced(s, context, letters);
        })->Unit(benchmark::kMillisecond)->Iterations(40);
        benchmark::RegisterBenchmark(("TypeBurst" + suffix).c_str(), [&context, letters](benchmark::State& s) {
            typeBurst(s, context, letters);
        })->Unit(benchmark::kMillisecond)->Iterations(40);
    }
    // Straight calls, no queue hop: the decode alone, on warm caches.
    benchmark::RegisterBenchmark("DecodeWarm/32letters", [&context](benchmark::State& state) {
        const std::string text = kSentences[0].substr(0, 32);
        for (auto _ : state) {
            benchmark::DoNotOptimize(context.engine().decode(text, "", kControllerLimit, {}, {}, neverCancelled));
        }
    })->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace orvane::engine

int main(int argc, char** argv) {
    const std::string resources = orvane::engine::takeResourceFolder(argc, argv).value_or(ORVANE_BUILT_RESOURCES_DIR);
    benchmark::Initialize(&argc, argv);
    orvane::engine::BenchContext context(resources);
    orvane::engine::registerBenchmarks(context);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
