// What decoding pays for the user's own data on every keystroke: the personal
// lexicon's check for changes (a stat() of the application's domain while
// nothing changed), the public lexicon's throttled check, learned re-ranking
// of a page of candidates; and, for scale, one rebuild of a 2,000-word
// personal index. Everything lives in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/system_clock.h"
#include "macos/DizadUzazar/engine/exchange/public_lexicon.h"
#include "macos/DizadUzazar/engine/learning/learned_candidate_order.h"
#include "macos/DizadUzazar/engine/learning/selection_learning.h"
#include "macos/DizadUzazar/engine/personal/macos_personal_lexicon.h"
#include "platform/prefs/file_preference_store.h"

namespace orvane::engine {
namespace {

// The values are stored and read back through this one constant, so the lexicon looks in the same
// domain the benchmark filled.
constexpr const char* kDomain = MacOSPersonalLexicon::applicationDomain;

// 2,000 dictionary words and 500 custom phrases built from a few characters.
std::pair<std::string, std::string> personalValues() {
    const std::string characters[] = {"北", "京", "大", "学", "中", "国", "人", "民", "银", "行", "电", "话"};
    std::string words = "[";
    for (int i = 0; i < 2000; ++i) {
        if (i > 0) words += ",";
        // The index is read as base-12 digits, the first character changing fastest: 300 gives
        // 北京大. Three places allow 1728 different terms, so the last 272 of the 2,000 repeat the
        // first ones.
        words += "{\"term\":\"" + characters[i % 12] + characters[(i / 12) % 12] + characters[(i / 144) % 12] + "\"}";
    }
    words += "]";
    std::string phrases = "[";
    for (int i = 0; i < 500; ++i) {
        if (i > 0) phrases += ",";
        // Two places allow only 144 different texts, so texts recur among the 500 phrases while
        // every code, c0 to c499, is unique.
        phrases += "{\"text\":\"" + characters[i % 12] + characters[(i / 12) % 12] + "\",\"code\":\"c" +
                   std::to_string(i) + "\"}";
    }
    phrases += "]";
    return {words, phrases};
}

// Owns a scratch folder for one benchmark. Each user declares it first, so it is removed only
// after the stores and lexicons that were given its path.
class BenchFolder {
public:
    BenchFolder() {
        // A local array rather than a pointer to a literal, because mkdtemp writes the final name
        // into it.
        char pattern[] = "/tmp/orvane-learning-bench-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void BM_PersonalLexiconUnchanged(benchmark::State& state) {
    BenchFolder folder;
    prefs::FilePreferenceStore store(folder.path());
    const auto [words, phrases] = personalValues();
    if (!store.setValue(kDomain, MacOSPersonalLexicon::dictionaryKey, words) ||
        !store.setValue(kDomain, MacOSPersonalLexicon::customPhrasesKey, phrases)) {
        state.SkipWithError("the personal values were not accepted");
        return;
    }
    const HanTransliterator transliterator;
    MacOSPersonalLexicon lexicon(store, store, kDomain, transliterator);
    // The first refresh reads the values just stored, so that work is done before timing starts.
    lexicon.refreshIfNeeded();
    for (auto _ : state) {
        // Both queries aim at data that was stored: 北京大 is among the words, and 北京 is the phrase
        // with code c12.
        benchmark::DoNotOptimize(lexicon.candidates("bjd", 9));
        benchmark::DoNotOptimize(lexicon.isCustomPhrase("北京"));
    }
    // Shows whether the loop really stayed on the unchanged path: a count that grows with the
    // iterations would mean the index was being rebuilt.
    state.counters["builds"] = static_cast<double>(lexicon.indexBuilds());
}
BENCHMARK(BM_PersonalLexiconUnchanged);

void BM_PersonalIndexRebuild(benchmark::State& state) {
    const auto [words, phrases] = personalValues();
    const HanTransliterator transliterator;
    // Takes the JSON strings directly, so no preference store is part of this time.
    for (auto _ : state) benchmark::DoNotOptimize(PersonalLexiconIndex::build(words, phrases, transliterator));
}
BENCHMARK(BM_PersonalIndexRebuild)->Unit(benchmark::kMillisecond);

void BM_PublicLexiconThrottledCheck(benchmark::State& state) {
    BenchFolder folder;
    const base::SystemClock clock;
    const std::set<std::string> syllables{"bei", "jing"};
    LearningVersion version;
    PublicLexicon lexicon(folder.path(), clock, syllables, version);
    // Nothing is ever put into the folder, so this is the cost of the check itself and not of
    // loading entries.
    for (auto _ : state) lexicon.refresh();
}
BENCHMARK(BM_PublicLexiconThrottledCheck);

void BM_PreferLearnedPage(benchmark::State& state) {
    BenchFolder folder;
    prefs::FilePreferenceStore store(folder.path());
    LearningVersion version;
    SelectionLearning learning(LearningSuite(store, "bench.learning"), version);
    std::vector<MacOSPinyinCandidate> page;
    for (int i = 0; i < 9; ++i) {
        page.push_back(MacOSPinyinCandidate{.text = "词" + std::to_string(i), .reading = {"ci"}, .consumed = 2,
                                            .kind = MacOSPinyinCandidate::Kind::exact});
    }
    // 32 choices over 9 candidates give the first five four choices each and the other four three
    // each. The times rise by one second per choice, which makes 词4 the latest, at i = 31.
    for (int i = 0; i < 32; ++i) {
        const auto& candidate = page[static_cast<std::size_t>(i % 9)];
        learning.recordSelection(candidate.text, "ci", &candidate, SelectionAction::choose,
                                 base::Instant::fromSecondsSinceEpoch(i));
    }
    for (auto _ : state) {
        // Reading the learned state is part of each pass, so its cost is included in the result.
        benchmark::DoNotOptimize(preferLearnedCandidates(page, "ci", RawConsumedRule::ignore, learning.state()));
    }
}
BENCHMARK(BM_PreferLearnedPage);

}  // namespace
}  // namespace orvane::engine

BENCHMARK_MAIN();
