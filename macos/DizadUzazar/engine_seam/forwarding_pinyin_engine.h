// The engine seam over the real engine: the process's decoder and its one
// display spelling model.
#pragma once

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"

namespace orvane::ime {

// Every call goes straight to the decoder or the spelling model; thread rules
// as theirs (see PinyinEngine).
class ForwardingPinyinEngine final : public PinyinEngine {
public:
    // Both must outlive the seam. The spelling model is the process's display
    // model, separate from the decoder's own copy.
    ForwardingPinyinEngine(engine::MacOSPinyinDecoder& decoder, engine::PinyinSpellingModel& spelling)
        : decoder_(decoder), spelling_(spelling) {}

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
    engine::MacOSPinyinDecoder& decoder_;
    engine::PinyinSpellingModel& spelling_;
};

}  // namespace orvane::ime
