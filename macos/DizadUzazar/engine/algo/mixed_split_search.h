// Splits of typed letters into full syllables and syllable beginnings.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/mixed_syllable_edits.h"
#include "macos/DizadUzazar/engine/algo/syllable_codes.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

enum class MixedCoverage {
    wholeInput,  // a split must use every letter
    prefix,      // a split may cover only the front (recovery reads on from there)
};

enum class MixedCorrection {
    off,
    oneSyllable,  // one typed piece may stand for a standard syllable one edit away
};

// One split: each part a full syllable, a syllable beginning or, after a
// correction, the standard syllable put in place of a typed piece.
struct Pattern {
    std::vector<std::string> parts;
    int consumed = 0;  // letters covered
    int edits = 0;     // 0 or 1
    double penalty = 0;

    friend bool operator==(const Pattern&, const Pattern&) = default;
};

// A depth-first search with separate budgets for plain and corrected splits,
// so a flood of corrections never starves the plain ones. Thread rules:
// engine queue only (the edits write their cache).
class MixedSplitSearch {
public:
    struct Options {
        MixedCoverage coverage = MixedCoverage::wholeInput;
        MixedCorrection correction = MixedCorrection::off;
    };

    static constexpr double kPieceCorrectionPenalty = 4.5;

    MixedSplitSearch(const SyllableCodes& syllables, const MixedSyllableEdits& edits, Options options)
        : syllables_(syllables), edits_(edits), options_(options) {}

    // The patterns in the order found. Splits made only of full syllables are
    // left out (the exact lookups find those), as are one-part splits. No part
    // crosses a member of `boundaries`.
    std::vector<Pattern> patterns(std::string_view input, const std::set<int>& boundaries,
                                  const CancellationProbe& cancelled) const;
    // The same patterns handed to `found` as they are found, in one object
    // refilled for each, so none is copied; the walk stops early when
    // `found` answers false.
    using PatternVisitor = std::function<bool(const Pattern&)>;
    void visitPatterns(std::string_view input, const std::set<int>& boundaries, const CancellationProbe& cancelled,
                       const PatternVisitor& found) const;

private:
    struct Search;
    // Whether the piece of `length` letters at `position` is a syllable
    // beginning, and a full syllable; asked once per piece and search, as
    // the depth-first walk comes back to the same positions many times.
    struct PieceKind {
        bool prefix = false;
        bool standard = false;
    };
    PieceKind pieceKind(Search& search, int position, int length) const;
    void visit(Search& search, int position, std::vector<std::string>& parts, int edits, double penalty) const;
    bool recordable(const Search& search, int position, const std::vector<std::string>& parts) const;

    const SyllableCodes& syllables_;
    const MixedSyllableEdits& edits_;
    Options options_;
};

}  // namespace orvane::engine
