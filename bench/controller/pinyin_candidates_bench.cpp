// The full-pinyin candidate getter, which runs on every rebuild, on buffers
// whose end no syllable reaches (the state after every typed initial), and
// the segmentation walk without its reachability pass as the before figure.
#include "app/controller/keyboard/keyboard_candidates.h"
#include "tests/app/controller/plain_segment_walk.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace orvane::app;

// Whole syllables of an ordinary sentence up to `letters` - 1, then a bare
// initial: what the buffer holds right after the user types "q".
std::string sentenceEndingInAnInitial(std::size_t letters) {
    static const std::vector<std::string> syllables{
        "wo", "men", "ming", "tian", "xia", "wu", "san", "dian", "zai", "gong", "si", "kai", "hui",
        "ran", "hou", "yi", "qi", "qu", "chi", "fan", "hao", "bu", "hao", "na", "jiu", "zhe", "yang"};
    std::string text;
    for (std::size_t i = 0; text.size() + syllables[i % syllables.size()].size() < letters; ++i)
        text += syllables[i % syllables.size()];
    while (text.size() < letters - 1) text += "a";
    return text + "q";
}

const std::vector<std::string>& buffers() {
    static const std::vector<std::string> all{
        "womenmingtianq", "womenmingtianxiawusandianq", sentenceEndingInAnInitial(40),
        sentenceEndingInAnInitial(60), std::string(20, 'a') + "v"};
    return all;
}

void activePinyinCandidates(benchmark::State& state) {
    const controller::KeyboardEngines engines = controller::builtInKeyboardEngines(nullptr);
    controller::VoiceTypingHomeState fields;
    fields.padMode = ui::MobilePadMode::full;
    fields.pinyinBuffer = buffers()[static_cast<std::size_t>(state.range(0))];
    const controller::KeyboardCandidates candidates(fields, engines);
    std::size_t offered = 0;
    for (auto _ : state) {
        const std::vector<std::string> list = candidates.activePinyinCandidates();
        offered = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(fields.pinyinBuffer);
    state.counters["letters"] = static_cast<double>(fields.pinyinBuffer.size());
    state.counters["candidates"] = static_cast<double>(offered);
}
BENCHMARK(activePinyinCandidates)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The walk alone, plain and pruned, on the 14-letter buffer.
void plainSegmentWalk(benchmark::State& state) {
    const controller::PinyinCandidateTables tables = controller::builtInPinyinCandidateTables();
    testing::PlainSegmentWalk walk(tables);
    for (auto _ : state) benchmark::DoNotOptimize(walk.candidates("womenmingtianq").size());
    state.counters["walk_calls"] = static_cast<double>(walk.calls());
}
BENCHMARK(plainSegmentWalk)->Unit(benchmark::kMillisecond);

void prunedSegmentWalk(benchmark::State& state) {
    const controller::PinyinCandidateTables tables = controller::builtInPinyinCandidateTables();
    const controller::PinyinSegmentation walk(tables);
    for (auto _ : state) benchmark::DoNotOptimize(walk.candidates("womenmingtianq").size());
}
BENCHMARK(prunedSegmentWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
