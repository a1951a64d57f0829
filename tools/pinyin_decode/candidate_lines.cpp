// Candidate lines of pinyin-decode.
#include "tools/pinyin_decode/candidate_lines.h"

#include <cmath>
#include <cstdio>

namespace orvane::tools {

// Renders a snapshot's candidates as tab-separated text. writeCandidateLines walks them in the
// order the snapshot holds them, numbers them itself and calls kindName and formatScore for two of
// the fields; nothing is sorted here.
std::string_view kindName(engine::MacOSPinyinCandidate::Kind kind) {
    using Kind = engine::MacOSPinyinCandidate::Kind;
    switch (kind) {
    case Kind::user: return "user";
    case Kind::exact: return "exact";
    case Kind::pronunciation: return "pronunciation";
    case Kind::sentence: return "sentence";
    case Kind::sentenceCorrection: return "sentenceCorrection";
    case Kind::mixed: return "mixed";
    case Kind::mixedCorrection: return "mixedCorrection";
    case Kind::mixedSentenceCorrection: return "mixedSentenceCorrection";
    case Kind::initials: return "initials";
    case Kind::completion: return "completion";
    case Kind::correction: return "correction";
    case Kind::partial: return "partial";
    case Kind::raw: return "raw";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new kind lacks a name.
    return "raw";
}

std::string formatScore(double score) {
    // The printf spelling of these values varies between C libraries, so they are written by hand.
    if (std::isnan(score)) return "nan";
    if (std::isinf(score)) return score > 0 ? "inf" : "-inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", score);
    return buffer;
}

void writeCandidateLines(std::ostream& out, std::string_view input, const engine::MacOSPinyinSnapshot& snapshot,
                         int top) {
    int rank = 0;
    for (const auto& candidate : snapshot.candidates) {
        // `rank` still counts the lines already written here, so the loop stops after exactly
        // `top` of them.
        if (rank == top) break;
        ++rank;
        out << input << '\t' << rank << '\t' << candidate.text << '\t' << kindName(candidate.kind) << '\t'
            << formatScore(candidate.score) << '\t' << candidate.consumed << '\n';
    }
    out << '\n';
}

}  // namespace orvane::tools
