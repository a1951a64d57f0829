// The candidate every stage makes from an entry.
#include "macos/DizadUzazar/engine/decode/decode_stage.h"

namespace orvane::engine {

MacOSPinyinCandidate candidateFor(const Entry& entry, MacOSPinyinCandidate::Kind kind, int consumed, double score) {
    MacOSPinyinCandidate candidate;
    candidate.text = entry.text;
    candidate.reading = entry.syllables;
    candidate.consumed = consumed;
    candidate.kind = kind;
    candidate.weight = entry.weight;
    candidate.score = score;
    return candidate;
}

}  // namespace orvane::engine
