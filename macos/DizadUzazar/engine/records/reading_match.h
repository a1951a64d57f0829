// A lexicon row matched against the front of the typed letters.
#pragma once

#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// Built by mixed matching, error-tolerant span matching and sentence recovery.
struct ReadingMatch {
    Entry entry;
    int consumed = 0;           // typed letters covered, from the start of the matched text
    bool isCorrection = false;  // made by the error-tolerant span matching
    int mixedCorrections = 0;   // corrected syllables of a mixed match: 0 or 1
    double mixedPenalty = 0;    // cost of that correction; 0 when nothing was corrected
};

}  // namespace orvane::engine
