// Most probable word splits of corpus text, and the weights they add.
#include "tools/pinyin_lexicon/corpus_word_counter.h"

#include <cmath>
#include <limits>
#include <map>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::tools {
namespace {

// Sums each word's weight over its readings.
std::map<std::string_view, double> weightsByWord(const std::vector<LexiconRow>& rows) {
    // The keys are views into the rows' own strings, so the map must not outlive `rows`.
    std::map<std::string_view, double> weights;
    for (const LexiconRow& row : rows) weights[row.word] += static_cast<double>(std::max<std::int64_t>(row.weight, 0));
    return weights;
}

}  // namespace

CorpusWordCounter::CorpusWordCounter(const std::vector<LexiconRow>& rows) {
    const auto weights = weightsByWord(rows);
    double total = 0;
    // Adding 1 to each weight gives words of weight 0 a finite logarithm. Weights 9, 4 and 0 make
    // a total of 16, so the last word gets probability 1/16 and an unknown character 1/32.
    for (const auto& [word, weight] : weights) total += weight + 1;
    // Below any word's probability, so a character the lexicon lacks is split out only when
    // nothing covers it.
    unknownLogProbability_ = std::log(0.5 / total);
    for (const auto& [word, weight] : weights) {
        std::u32string scalars = engine::decodeScalars(word);
        if (scalars.empty()) continue;
        longestWord_ = std::max(longestWord_, scalars.size());
        // Records each proper prefix so that findBestSplit can stop extending a piece early. This
        // has to happen before `scalars` is moved into the map.
        for (std::size_t length = 1; length < scalars.size(); ++length) prefixes_.emplace(scalars.substr(0, length));
        words_.emplace(std::move(scalars), Word{weight, std::log((weight + 1) / total), 0});
    }
}

// Dynamic programming over prefix lengths: best_[i] is the best log probability of the first i
// characters. When the loop reaches `start`, that entry is final, because words ending there begin
// earlier. The lone-character step keeps each position reachable. lastWord_ stores pointers into
// words_, which does not change after construction.
void CorpusWordCounter::findBestSplit(std::u32string_view run) {
    const std::size_t n = run.size();
    constexpr double kUnreached = -std::numeric_limits<double>::infinity();
    best_.assign(n + 1, kUnreached);
    lastWordStart_.assign(n + 1, 0);
    lastWord_.assign(n + 1, nullptr);
    best_[0] = 0;
    for (std::size_t start = 0; start < n; ++start) {
        const double before = best_[start];
        // A lone character always continues the split, known or not.
        if (before + unknownLogProbability_ > best_[start + 1]) {
            best_[start + 1] = before + unknownLogProbability_;
            lastWordStart_[start + 1] = start;
            lastWord_[start + 1] = nullptr;
        }
        for (std::size_t end = start + 1; end <= n && end - start <= longestWord_; ++end) {
            const std::u32string_view piece = run.substr(start, end - start);
            if (const auto found = words_.find(piece); found != words_.end()) {
                const double score = before + found->second.logProbability;
                // The strict comparison keeps the earlier start on a tie, which is the longer last
                // word.
                if (score > best_[end]) {
                    best_[end] = score;
                    lastWordStart_[end] = start;
                    lastWord_[end] = &found->second;
                }
            }
            // If no word continues this piece, no longer piece from the same start can match. The
            // test follows the lookup because a complete word need not be a prefix of another.
            if (!prefixes_.contains(piece)) break;
        }
    }
}

void CorpusWordCounter::addRun(std::u32string_view run, double factor) {
    findBestSplit(run);
    // Follows the split from the end of the run back to 0. Each start lies before its end, so the
    // walk terminates, and an empty run adds nothing.
    for (std::size_t end = run.size(); end > 0; end = lastWordStart_[end]) {
        // A null entry marks an unknown character, which raises only the total.
        if (Word* word = lastWord_[end]) word->occurrences += factor;
        totalWords_ += factor;
    }
}

// The back links give the words last to first, so the ends are collected and then read in reverse.
// `onWord` must not call addRun or this method on the same counter, because either would overwrite
// lastWord_ while it is being read.
void CorpusWordCounter::forEachWordOfSplit(std::u32string_view run,
                                           const std::function<void(std::u32string_view word, bool known)>& onWord) {
    findBestSplit(run);
    std::vector<std::size_t> ends;
    for (std::size_t end = run.size(); end > 0; end = lastWordStart_[end]) ends.push_back(end);
    std::size_t start = 0;
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        onWord(run.substr(start, *end - start), lastWord_[*end] != nullptr);
        start = *end;
    }
}

const CorpusWordCounter::Word* CorpusWordCounter::find(std::string_view word) const {
    const auto found = words_.find(std::u32string_view(engine::decodeScalars(word)));
    return found == words_.end() ? nullptr : &found->second;
}

double CorpusWordCounter::occurrences(std::string_view word) const {
    const Word* found = find(word);
    return found == nullptr ? 0 : found->occurrences;
}

double CorpusWordCounter::weight(std::string_view word) const {
    const Word* found = find(word);
    return found == nullptr ? 0 : found->weight;
}

// Build the counter from these same rows at their current weights, so that a word's shares add up
// to one. With corpusWeight 1, a million counted words and divisor 10, one occurrence is worth
// 100. A word seen 5 times then gains 500, split 375 and 125 between readings weighing 30 and 10.
void addCorpusOccurrences(std::vector<LexiconRow>& rows, const CorpusWordCounter& counter, double corpusWeight,
                          double divisor) {
    if (counter.totalWords() <= 0) return;
    const double perWord = corpusWeight * 1e9 / counter.totalWords() / divisor;
    for (LexiconRow& row : rows) {
        const double wordWeight = counter.weight(row.word);
        // A row without positive weight has no share to receive, and a zero sum would be a zero
        // divisor.
        if (wordWeight <= 0 || row.weight <= 0) continue;
        row.weight += std::llround(counter.occurrences(row.word) * perWord / wordWeight * static_cast<double>(row.weight));
    }
}

}  // namespace orvane::tools
