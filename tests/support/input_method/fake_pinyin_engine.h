// An engine that answers from a small table, for the controller's tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime::testing {

// A candidate of the table; consumed counts letters only, as the engine's do.
engine::MacOSPinyinCandidate fakeCandidate(std::string text, std::vector<std::string> reading, int consumed,
                                           engine::MacOSPinyinCandidate::Kind kind, double score);

// What decode answers:
//   - the table's row for the input exactly as given ("xi'an" and "xian" are
//     different rows), else the row for its letters alone, else one candidate
//     of kind raw with the input's letters (consuming all of them);
//   - the choices learned for the input's letters first (as the engine ranks
//     them), then the two filters, then at most `limit`;
//   - spelling: the display spelling, lexicon version "fake-lexicon", the
//     current learning version.
// Before a successful prepare the syllable weights are empty. The learning
// calls are logged in the order they ran and change the ranking, as the
// engine's do. The default table holds n, ni, nih, niha, nihao, hao, xi'an,
// xian, zhongguo, guo and a few syllables.
//
// Thread use: as PinyinEngine: any thread, with scripting done before the
// engine queue runs (the table and the scripts are guarded anyway).
class FakePinyinEngine final : public PinyinEngine {
public:
    FakePinyinEngine();

    // --- scripting ---
    void setCandidates(const std::string& input, std::vector<engine::MacOSPinyinCandidate> candidates);
    // The syllable table the next successful preparation installs.
    void setSyllableWeights(engine::SyllableWeights weights);
    // The next `count` preparations fail (a later one succeeds).
    void failPreparations(int count);
    // Called at the start of every decode, on the engine queue (a test may
    // block there or change the script; a benchmark may delay).
    void setDecodeHook(std::function<void(std::string_view input)> hook);

    // --- what happened ---
    // "select choose 你好 nihao", "select undo 你 ni", "phrase 你好 ni'hao 2",
    // "clear": one line per learning call, in the order they ran.
    [[nodiscard]] std::vector<std::string> learningLog() const;
    // Every decode's arguments, in order.
    struct DecodeCall {
        std::string input;
        std::string context;
        int limit = 0;
        friend bool operator==(const DecodeCall&, const DecodeCall&) = default;
    };
    [[nodiscard]] std::vector<DecodeCall> decodeCalls() const;
    // The date of every recorded selection and phrase, in the order they ran.
    [[nodiscard]] std::vector<base::Instant> learningTimes() const;
    [[nodiscard]] int prepareCalls() const;

    // --- PinyinEngine ---
    [[nodiscard]] bool prepare() override;
    const engine::SyllableWeights& syllableWeights() const override;
    engine::MacOSPinyinSnapshot decode(std::string_view input, std::string_view context, int limit,
                                       const engine::CandidateFilter& candidateFilter,
                                       const engine::CandidateFilter& displayFilter,
                                       const engine::CancellationProbe& cancelled) const override;
    std::vector<engine::MacOSPinyinCandidate> preferLearnedCandidates(std::vector<engine::MacOSPinyinCandidate> candidates,
                                                                      std::string_view input,
                                                                      engine::RawConsumedRule rule) const override;
    void recordSelection(std::string_view text, std::string_view input, const engine::MacOSPinyinCandidate* candidate,
                         engine::SelectionAction action, base::Instant recordedAt) override;
    void recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading, int selectionCount,
                                 base::Instant recordedAt) override;
    void clearLearning() override;
    [[nodiscard]] std::int64_t storedLearningVersion() const override;
    [[nodiscard]] bool prepareSpelling(const engine::SyllableWeights& weights) override;
    std::string displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const override;

private:
    std::vector<engine::MacOSPinyinCandidate> rowFor(std::string_view input) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<engine::MacOSPinyinCandidate>, std::less<>> table_;  // guarded by mutex_
    int failuresLeft_ = 0;                                                                  // guarded by mutex_
    int prepareCalls_ = 0;                                                                  // guarded by mutex_
    std::function<void(std::string_view)> decodeHook_;                                      // guarded by mutex_
    std::vector<std::string> learningLog_;                                                  // guarded by mutex_
    mutable std::vector<DecodeCall> decodeCalls_;                                           // guarded by mutex_
    std::vector<base::Instant> learningTimes_;                                              // guarded by mutex_
    // Letters to the texts chosen for them, with their counts.
    std::map<std::string, std::map<std::string, int>, std::less<>> learned_;  // guarded by mutex_
    engine::SyllableWeights allWeights_;  // what a successful preparation installs
    engine::SyllableWeights weights_;     // engine queue only: empty until prepared
    std::atomic<std::int64_t> learningVersion_{0};
    engine::PinyinSpellingModel spelling_;
};

}  // namespace orvane::ime::testing
