// A sentence of the evaluation set cut into the runs a user types one at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/accuracy/eval_set.h"

namespace orvane::tools {

// One run of Han characters between punctuation, with the syllable typed for
// each character.
struct EvalSegment {
    std::vector<std::string> syllables;   // lower-case letters, "ü" as "v"
    std::vector<std::string> characters;  // one UTF-8 character per syllable

    std::string letters() const;   // the syllables joined: what is typed
    std::string expected() const;  // the characters joined: what should come out

    friend bool operator==(const EvalSegment&, const EvalSegment&) = default;
};

// Segments in sentence order. A pinyin token made only of letters a-z (and
// "ü") is a syllable; any other token, empty ones included, ends a run. In the
// sentence, a character of the Han script takes the next syllable and any
// other character ends a run. None when the two do not line up (a different
// number of runs or a run of different length), so a misannotated sentence is
// counted apart rather than scored against the wrong characters.
std::optional<std::vector<EvalSegment>> segmentSentence(const EvalSentence& sentence);

// The UTF-8 characters of `text` (a malformed byte stands alone).
std::vector<std::string> splitCharacters(std::string_view text);

}  // namespace orvane::tools
