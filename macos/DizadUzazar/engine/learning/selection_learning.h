// Learning from the user's choices: counts, recency, history and built phrases.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/instant.h"
#include "macos/DizadUzazar/engine/learning/learning_state.h"
#include "macos/DizadUzazar/engine/learning/learning_suite.h"
#include "macos/DizadUzazar/engine/learning/learning_version.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"

namespace orvane::engine {

// Whether a call changed anything (and so advanced the version and wrote the
// suite). The caller empties its caches that depend on learning on `learned`.
enum class LearningOutcome {
    learned,  // state, suite and version updated
    ignored,  // the request was not one the engine learns from; nothing changed
};

enum class SelectionAction {
    choose,  // the user committed the text
    undo,    // the user took the choice back
};

// Limits (why: the suite's values are rebuilt whole after every change, so they must stay small).
struct LearningLimits {
    static constexpr std::int64_t maximumCount = 1000;
    static constexpr std::size_t textsPerInput = 32;
    static constexpr std::size_t eventsPerInput = 64;
    static constexpr std::size_t inputs = 512;
    static constexpr std::size_t phraseMinimumLength = 2;  // characters, syllables and selections
    static constexpr std::size_t phraseMaximumLength = 16;
    static constexpr int maximumPhraseCount = 1000;
    static constexpr std::size_t phrasesPerReading = 32;
    static constexpr std::size_t readingKeys = 512;
};

// Thread rules: engine queue only; `version` may be read from any thread.
class SelectionLearning {
public:
    SelectionLearning(LearningSuite suite, LearningVersion& version) : suite_(std::move(suite)), version_(version) {}

    const LearningState& state() const { return state_; }
    const LearningSuite& suite() const { return suite_; }

    // Reads the suite (once, at preparation).
    void load() { suite_.load(state_); }

    // Counts one choice (or takes one back) of `text` for `input`. `candidate`
    // gives the reading and letters of the choice; an undo carries none.
    // Ignored for an empty text or an input without ASCII letters.
    LearningOutcome recordSelection(std::string_view text, std::string_view input,
                                    const MacOSPinyinCandidate* candidate, SelectionAction action,
                                    base::Instant recordedAt);

    // Learns a phrase the user built from `selectionCount` consecutive blocks.
    // Ignored unless 2 ... 16 blocks built 2 ... 16 characters, one per
    // syllable of `reading`, every syllable in `standardSyllables`.
    LearningOutcome recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading,
                                            int selectionCount, const std::set<std::string>& standardSyllables);

    // Forgets everything and removes the stored values.
    void clearLearning();

private:
    void evictOneText(std::map<std::string, std::int64_t>& counts, const std::vector<SelectionEvent>& history) const;
    // The input forgotten, if any.
    std::optional<std::string> evictOneInput(const std::string& keep);
    void forgetInput(const std::string& input);

    LearningSuite suite_;
    LearningVersion& version_;
    LearningState state_;
};

}  // namespace orvane::engine
