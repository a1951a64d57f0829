// The cost of the input method's per-keystroke preference read when nothing changed.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/prefs/file_preference_store.h"

namespace {

namespace fs = std::filesystem;
using orvane::prefs::FilePreferenceStore;

constexpr const char* domain = "com.plaxon.inputmethod.vernio";

// A private folder holding the input method's domain with its real keys.
class DomainFolder {
public:
    DomainFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvane-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder");
        path_ = pattern;
        FilePreferenceStore store(path_);
        bool accepted = store.setValue(domain, "pinyin.input_scheme.v1", "full_pinyin").ok();
        for (const char* key : {"input.shift_toggles_language.v1", "input.chinese_punctuation.v1",
                                "input.number_selects_candidates.v1", "input.bracket_controls_candidates.v1",
                                "input.enter_commits_raw_pinyin.v1", "activate_after_install_requested_v1"}) {
            accepted = store.setValue(domain, key, true).ok() && accepted;
        }
        if (!accepted || !store.synchronize(domain)) throw std::runtime_error("cannot write the domain");
    }
    ~DomainFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_ReadBooleanOfUnchangedDomain(benchmark::State& state) {
    DomainFolder folder;
    FilePreferenceStore store(folder.path());
    (void)store.boolean(domain, "input.chinese_punctuation.v1");  // first read parses the file
    for (auto _ : state) benchmark::DoNotOptimize(store.boolean(domain, "input.chinese_punctuation.v1"));
    state.counters["parses"] = static_cast<double>(store.statistics(domain).parses);
}
BENCHMARK(BM_ReadBooleanOfUnchangedDomain);

// All six values the controller reads while its buffer is empty.
void BM_ReadSchemeAndFiveOptions(benchmark::State& state) {
    DomainFolder folder;
    FilePreferenceStore store(folder.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.text(domain, "pinyin.input_scheme.v1"));
        for (const char* key : {"input.shift_toggles_language.v1", "input.chinese_punctuation.v1",
                                "input.number_selects_candidates.v1", "input.bracket_controls_candidates.v1",
                                "input.enter_commits_raw_pinyin.v1"}) {
            benchmark::DoNotOptimize(store.boolean(domain, key));
        }
    }
}
BENCHMARK(BM_ReadSchemeAndFiveOptions);

// For comparison: a write as the caller sees it (answered from memory; the
// store's writer thread saves it in the background) ...
void BM_WriteOneKey(benchmark::State& state) {
    DomainFolder folder;
    FilePreferenceStore store(folder.path());
    bool flag = false;
    for (auto _ : state) {
        flag = !flag;
        benchmark::DoNotOptimize(store.setValue(domain, "input.chinese_punctuation.v1", flag).ok());
    }
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

// ... and one waited for: locked, merged and fsync'd.
void BM_WriteOneKeyAndSynchronize(benchmark::State& state) {
    DomainFolder folder;
    FilePreferenceStore store(folder.path());
    bool flag = false;
    for (auto _ : state) {
        flag = !flag;
        benchmark::DoNotOptimize(store.setValue(domain, "input.chinese_punctuation.v1", flag).ok());
        benchmark::DoNotOptimize(store.synchronize(domain).ok());
    }
}
BENCHMARK(BM_WriteOneKeyAndSynchronize)->Unit(benchmark::kMicrosecond);

}  // namespace
