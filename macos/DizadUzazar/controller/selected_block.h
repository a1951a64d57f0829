// One candidate chosen for the front of a composition, and the learning a
// choice leaves behind for Backspace to take back.
#pragma once

#include <string>
#include <vector>

namespace orvane::ime {

struct SelectedBlock {
    std::string raw;                          // the keys it covered, as typed
    std::string text;                         // the candidate's text
    std::vector<std::string> learningInputs;  // letters it was learned under
    std::vector<std::string> reading;         // its syllables

    friend bool operator==(const SelectedBlock&, const SelectedBlock&) = default;
};

// The last choice whose selection was learned.
struct LearnedChoice {
    std::string text;
    std::vector<std::string> inputs;

    friend bool operator==(const LearnedChoice&, const LearnedChoice&) = default;
};

}  // namespace orvane::ime
