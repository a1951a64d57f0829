// Segment, character and sentence accuracy and the error pairs behind them.
#include "bench/accuracy/accuracy_tally.h"

#include <algorithm>

#include "bench/accuracy/sentence_segments.h"

namespace orvane::tools {
namespace {

// Turns the engine's ranked candidates into accuracy counts. wholeRunTexts reduces a snapshot to
// the texts that cover the whole input, and addSentence hands each segment's outcome to
// addSegment, which updates the totals, the per-typing figures and the error pairs together. The
// const readers build their answers from those maps on request. Counts only grow, so separate runs
// need separate tallies.
std::string joinedRange(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += characters[i];
    return text;
}

}  // namespace

std::vector<std::string> wholeRunTexts(const engine::MacOSPinyinSnapshot& snapshot, int letterCount, std::size_t count) {
    std::vector<std::string> texts;
    for (const auto& candidate : snapshot.candidates) {
        if (texts.size() == count) break;
        if (candidate.consumed == letterCount) texts.push_back(candidate.text);
    }
    return texts;
}

bool AccuracyTally::addSegment(const SegmentOutcome& segment) {
    ++figures_.segments;
    // operator[] starts a new input at 0, so the increment yields 1 just at its first segment. The
    // map's size later serves as the number of distinct inputs.
    const bool firstOfItsInput = ++inputs_[segment.input] == 1;
    const auto& texts = segment.wholeRunTexts;
    const bool right = !texts.empty() && texts.front() == segment.expected;
    if (right) ++figures_.top1;
    // An input may recur with another expected text. If the answer is 是 and the segments expect 事
    // and then 是, top1 grows by one but distinctTop1 does not, since the first segment missed.
    if (right && firstOfItsInput) ++figures_.distinctTop1;
    // Clamped to the number of texts, because an iterator past the end would be invalid when fewer
    // than five were offered.
    const auto firstFive = texts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(texts.size(), 5));
    const bool inFirstFive = std::find(texts.begin(), firstFive, segment.expected) != firstFive;
    if (inFirstFive) ++figures_.top5;
    if (texts.empty()) ++figures_.noWholeRun;
    if (!segment.typing.empty()) {
        TypingFigures& typing = typings_[segment.typing];
        typing.typing = segment.typing;
        ++typing.segments;
        if (right) ++typing.top1;
        if (inFirstFive) ++typing.top5;
        if (texts.empty()) ++typing.noWholeRun;
    }

    const auto expected = splitCharacters(segment.expected);
    const auto got = texts.empty() ? std::vector<std::string>{} : splitCharacters(texts.front());
    figures_.characters += expected.size();
    // Stops at the shorter text, while the total above took the full expected length: three
    // expected characters against two offered add 3 to characters and at most 2 to
    // charactersRight.
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
        if (expected[i] == got[i]) ++figures_.charactersRight;
    }

    if (right) return true;
    if (expected.size() != got.size()) {
        ++errors_[{segment.expected, texts.empty() ? std::string() : texts.front()}];
        return false;
    }
    // Equal lengths let positions be compared directly. With differences at positions 1, 3 and 4
    // of five characters, this records two pairs, [1, 2) and [3, 5).
    for (std::size_t i = 0; i < expected.size();) {
        if (expected[i] == got[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < expected.size() && expected[end] != got[end]) ++end;
        ++errors_[{joinedRange(expected, i, end), joinedRange(got, i, end)}];
        i = end;
    }
    return false;
}

void AccuracyTally::addSentence(const std::vector<SegmentOutcome>& segments, SentenceCoverage coverage) {
    bool allRight = true;
    // addSegment stands left of && so that it runs for every segment; the other way round, the
    // first miss would stop the rest from being counted.
    for (const auto& segment : segments) allRight = addSegment(segment) && allRight;
    if (coverage == SentenceCoverage::whole) {
        ++figures_.sentences;
        if (allRight) ++figures_.sentencesRight;
    }
}

AccuracyFigures AccuracyTally::figures() const {
    AccuracyFigures figures = figures_;
    // Filled in on the copy; the member figures_ does not carry this count itself.
    figures.distinctInputs = inputs_.size();
    return figures;
}

std::vector<TypingFigures> AccuracyTally::byTyping() const {
    std::vector<TypingFigures> figures;
    for (const auto& [typing, counts] : typings_) figures.push_back(counts);
    return figures;
}

std::vector<ErrorPair> AccuracyTally::mostFrequentErrors(std::size_t count) const {
    std::vector<ErrorPair> pairs;
    for (const auto& [key, times] : errors_) pairs.push_back({key.first, key.second, times});
    // The map yields pairs ordered by expected, then got, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(pairs.begin(), pairs.end(), [](const ErrorPair& a, const ErrorPair& b) { return a.count > b.count; });
    // Guarded because resize would otherwise pad a short list with empty pairs.
    if (pairs.size() > count) pairs.resize(count);
    return pairs;
}

}  // namespace orvane::tools
