// Puts whole-input candidates from different stages on one scale.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/model_word_score.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Calls `visit` for every word with exactly this reading and this text, in the
// exact lookup's order, while the word lives.
using ExactWordsWithText = std::function<void(std::string_view reading, std::string_view text,
                                              const std::function<void(const Entry&)>& visit)>;

// Thread rules: engine queue only (fills the model word cache).
class CandidateScorer {
public:
    static constexpr std::size_t kLongestWord = 8;  // characters per word tried in a split

    CandidateScorer(const ContextModel& model, ModelWordCache& cache, const LearnedCounts& learned,
                    ExactWordsWithText exactWords)
        : model_(model), cache_(cache), learned_(learned), exactWords_(std::move(exactWords)) {}

    // The best split of the candidate's text into lexicon words that carry its
    // syllables, scored with the probability model after `context`, minus the
    // cost of typing `input` for its reading, plus the learning bonus. None
    // when the reading does not fit the input, the text has not one character
    // per syllable, no split matches, or `cancelled` answers true.
    std::optional<double> unifiedScore(const MacOSPinyinCandidate& candidate, std::string_view input,
                                       const std::set<int>& boundaries, std::string_view context,
                                       const CancellationProbe& cancelled) const;

private:
    const ContextModel& model_;
    ModelWordCache& cache_;
    const LearnedCounts& learned_;
    ExactWordsWithText exactWords_;
};

}  // namespace orvane::engine
