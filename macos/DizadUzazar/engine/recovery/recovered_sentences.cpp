// Picking recovery's sentences from the paths that reach the end.
#include "macos/DizadUzazar/engine/recovery/recovered_sentences.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "macos/DizadUzazar/engine/scoring/log_weight.h"

namespace orvane::engine {
namespace {

// An upper limit: with two mixed paths, two sentences come out.
constexpr std::size_t kMixedSentences = 3;

// The score is a parameter because a corrected sentence passes correctedScore(), which takes off
// the abbreviation cost, while the others pass the path's own score.
MacOSPinyinCandidate candidateOf(const RecoveryPath& path, int consumed, MacOSPinyinCandidate::Kind kind,
                                 double score) {
    return MacOSPinyinCandidate{path.text, path.reading, consumed, kind, 0, score, false, std::nullopt};
}

}  // namespace

std::vector<MacOSPinyinCandidate> frontWordCandidates(const std::vector<ReadingMatch>& matches) {
    std::vector<MacOSPinyinCandidate> words;
    for (const ReadingMatch& match : matches) {
        const Entry& entry = match.entry;
        if (match.isCorrection && entry.syllables.size() != 1) continue;
        // Words keep the order of `matches`; nothing is sorted here. A mixed match pays its
        // penalty in the score, while the weight field keeps the entry's full weight.
        words.push_back(MacOSPinyinCandidate{entry.text, entry.syllables, match.consumed,
                                             MacOSPinyinCandidate::Kind::partial, entry.weight,
                                             logWeight(entry.weight) - match.mixedPenalty, false, std::nullopt});
    }
    return words;
}

std::vector<MacOSPinyinCandidate> recoveredSentences(std::span<const RecoveryPath> finished,
                                                     std::vector<MacOSPinyinCandidate> frontWords, int consumed,
                                                     RecoverySearchOptions::Results results, PathRanking ranking) {
    using Kind = MacOSPinyinCandidate::Kind;
    // Pointers into `finished`: only the few chosen paths are copied, into their candidates.
    std::vector<const RecoveryPath*> complete;
    // Keeps the order of `finished`, which the search for a clean path below relies on. The
    // pointers hold only while the caller's list stays put.
    for (const RecoveryPath& path : finished) {
        if (path.corrections == 0) complete.push_back(&path);
    }
    std::vector<MacOSPinyinCandidate> out;
    if (results == RecoverySearchOptions::Results::all) {
        // Takes the first clean path without comparing scores, so the ranking that ordered
        // `finished` decides which one wins.
        const auto clean = std::find_if(complete.begin(), complete.end(), [](const RecoveryPath* path) {
            return path->edits == 0 && path->mixedCorrections == 0;
        });
        if (clean != complete.end()) out.push_back(candidateOf(**clean, consumed, Kind::sentence, (*clean)->score));
        out.insert(out.end(), std::make_move_iterator(frontWords.begin()), std::make_move_iterator(frontWords.end()));
    }

    std::vector<const RecoveryPath*> corrected;
    std::copy_if(complete.begin(), complete.end(), std::back_inserter(corrected),
                 [](const RecoveryPath* path) { return path->edits > 0; });
    // Pruning orders paths with one and with two edits in separate groups, so they must be
    // compared with each other here. With lexical ranking, a score of -10 with an abbreviation
    // cost of 2 counts as -12 and loses to -11 with no cost.
    std::stable_sort(corrected.begin(), corrected.end(), [&](const RecoveryPath* a, const RecoveryPath* b) {
        const double sa = correctedScore(*a, ranking);
        const double sb = correctedScore(*b, ranking);
        if (sa != sb) return sa > sb;
        // Equal scores fall back to the text, so the winner does not depend on the order of
        // `finished`.
        return a->text < b->text;
    });
    if (!corrected.empty()) {
        const RecoveryPath& best = *corrected.front();
        out.push_back(candidateOf(best, consumed, Kind::sentenceCorrection, correctedScore(best, ranking)));
    }

    std::vector<const RecoveryPath*> mixed;
    std::copy_if(complete.begin(), complete.end(), std::back_inserter(mixed),
                 [](const RecoveryPath* path) { return path->mixedCorrections == 1; });
    // Reads the plain score whatever `ranking` says, and leaves the abbreviation cost out, so the
    // order agrees with the score each candidate is given below.
    std::stable_sort(mixed.begin(), mixed.end(), [](const RecoveryPath* a, const RecoveryPath* b) {
        if (a->score != b->score) return a->score > b->score;
        return a->text < b->text;
    });
    for (std::size_t i = 0; i < std::min(mixed.size(), kMixedSentences); ++i) {
        out.push_back(candidateOf(*mixed[i], consumed, Kind::mixedSentenceCorrection, mixed[i]->score));
    }
    return out;
}

}  // namespace orvane::engine
