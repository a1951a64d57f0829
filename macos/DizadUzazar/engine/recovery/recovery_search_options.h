// What one sentence recovery search is asked for.
#pragma once

#include "macos/DizadUzazar/engine/algo/mixed_split_search.h"

namespace orvane::engine {

struct RecoverySearchOptions {
    // Return only corrected and mixed-correction sentences; rank corrected
    // paths by their literal score unless mixed correction is on.
    enum class Results { all, onlyCorrections } results = Results::all;
    // Add the error-tolerant span matches to every span.
    enum class SpanCorrections { off, on } spanCorrections = SpanCorrections::off;
    // One corrected syllable in mixed matches; widens the beam, lowers the
    // correction penalty and scores words with the probability model.
    MixedCorrection mixedCorrection = MixedCorrection::off;
    enum class WordScores { lexical, probabilityModel } wordScores = WordScores::lexical;
};

}  // namespace orvane::engine
