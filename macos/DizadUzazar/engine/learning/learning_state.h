// What the engine has learned from the user's choices, held in memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/records/learned_phrase.h"

namespace orvane::engine {

// Reading key (syllables joined without separator) -> phrases with that reading.
using LearnedPhrases = std::map<std::string, std::vector<LearnedPhrase>>;

// Every map keyed by input uses the normalised input (see normalizedLearningInput).
struct LearningState {
    LearnedCounts learned;                          // input -> chosen text -> count, 1 ... 1000
    std::map<std::string, double> lastSelectionAt;  // input -> seconds since 1970 of its last choice
    SelectionHistory selectionHistory;              // input -> recent choices, oldest first
    LearnedPhrases learnedPhrases;

    friend bool operator==(const LearningState&, const LearningState&) = default;
};

// The input lower-cased and reduced to its ASCII letters: the key of every
// learning map ("Ni Hao!" -> "nihao").
std::string normalizedLearningInput(std::string_view input);

}  // namespace orvane::engine
