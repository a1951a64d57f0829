// The working state of one decode, handed from stage to stage.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/sentence_lattice.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_candidate.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// A predicate over candidates; an empty function means "no filter".
using CandidateFilter = std::function<bool(const MacOSPinyinCandidate&)>;

// Created at the start of a decode and dropped at its end. Stages append to
// `candidates` in pipeline order; the ranking half reorders it.
struct DecodeState {
    // The call's arguments.
    std::string_view rawInput;
    std::string_view context;
    int limit = 0;
    const CandidateFilter& candidateFilter;
    const CandidateFilter& displayFilter;
    const CancellationProbe& cancelled;

    // Normalised input.
    std::string letters;      // the ASCII letters, lower-cased
    std::set<int> boundaries;  // letter positions of the user's separators

    std::vector<MacOSPinyinCandidate> candidates;
    std::vector<Entry> exactList;  // entries whose reading is all the letters
    SentenceLattice lattice;
    bool mixedCorrection = false;  // mixed matching may correct; set by the mixed stage

    // Set by the ranking half.
    bool unfinishedTail = false;  // the typed tail after the last separator is no syllable yet
    struct RankingFlags {
        bool zhChSh = false;         // the letters are just zh, ch or sh, without separators
        bool shortComplete = false;  // a short whole-input word exists
        bool rescoring = false;      // whole-input candidates are rescored on one scale
    } flags;

    int n() const { return static_cast<int>(letters.size()); }
    bool usesProbabilityModel() const { return static_cast<bool>(candidateFilter); }
};

}  // namespace orvane::engine
