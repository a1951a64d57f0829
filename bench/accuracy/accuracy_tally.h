// Counting how often the engine's answers match the evaluation set.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"

namespace orvane::tools {

// What the engine offered for one typed segment.
struct SegmentOutcome {
    std::string input;                       // as typed
    std::string expected;                    // the sentence's characters
    std::vector<std::string> wholeRunTexts;  // texts of candidates covering every typed letter, in rank order
    std::string typing;                      // how the variant typed it ("deletion", "3 syllables"); empty for exact
};

// The texts of the candidates that consume all `letterCount` letters, in rank
// order, at most `count` of them.
std::vector<std::string> wholeRunTexts(const engine::MacOSPinyinSnapshot& snapshot, int letterCount, std::size_t count);

struct AccuracyFigures {
    std::size_t segments = 0;
    std::size_t distinctInputs = 0;
    std::size_t top1 = 0;        // the first whole-run candidate is the expected text
    std::size_t top5 = 0;        // the expected text is among the first five whole-run candidates
    // top1 counting each input once, at its first segment: the open engines' figures count
    // each distinct input once
    std::size_t distinctTop1 = 0;
    std::size_t characters = 0;  // characters of the expected texts
    std::size_t charactersRight = 0;
    std::size_t sentences = 0;       // sentences whose every segment was typed
    std::size_t sentencesRight = 0;  // ... and came out right at top-1
    std::size_t noWholeRun = 0;      // segments that no candidate converted whole

    static double rate(std::size_t part, std::size_t whole) {
        return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
    }
};

// The segment figures of one way of typing.
struct TypingFigures {
    std::string typing;
    std::size_t segments = 0;
    std::size_t top1 = 0;
    std::size_t top5 = 0;
    std::size_t noWholeRun = 0;

    friend bool operator==(const TypingFigures&, const TypingFigures&) = default;
};

struct ErrorPair {
    std::string expected;
    std::string got;  // empty when no candidate covered the whole run
    std::size_t count = 0;

    friend bool operator==(const ErrorPair&, const ErrorPair&) = default;
};

// Character accuracy compares the first whole-run candidate with the expected
// text position by position (a segment without one has no character right).
// Error pairs come from top-1 misses: when both texts have the same length,
// each maximal run of differing positions is one pair (我们的乐队 read as
// 我们的约对 gives 乐队 → 约对); otherwise the whole segment is the pair.
class AccuracyTally {
public:
    enum class SentenceCoverage {
        whole,    // every segment of the sentence was typed: it counts as a sentence
        partial,  // the variant typed only some segments: they count, the sentence does not
    };

    void addSentence(const std::vector<SegmentOutcome>& segments, SentenceCoverage coverage);

    AccuracyFigures figures() const;

    // Per non-empty `typing` of the segments, in ascending order of it.
    std::vector<TypingFigures> byTyping() const;

    // Most frequent first; ties by expected text, then by got, ascending.
    std::vector<ErrorPair> mostFrequentErrors(std::size_t count) const;

private:
    bool addSegment(const SegmentOutcome& segment);

    AccuracyFigures figures_;
    std::map<std::string, std::size_t> inputs_;
    std::map<std::string, TypingFigures> typings_;
    std::map<std::pair<std::string, std::string>, std::size_t> errors_;
};

}  // namespace orvane::tools
