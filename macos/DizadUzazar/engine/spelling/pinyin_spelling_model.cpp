// Memoised segmentation and the best-effort display spelling.
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "macos/DizadUzazar/engine/spelling/syllable_table_view.h"
#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/prime_mark.h"

namespace orvane::engine {
namespace {

// best(from:) of the segmentation, memoised by start position. A candidate
// is its first syllable and a link to the candidate it continues with, so
// ranking a position copies no syllable lists; only the answer is spelled out.
class SegmentationSearch {
public:
    // Keeps max(24, 2 * limit) candidates per position: 24 for a limit of 1, 40 for 20. The limit
    // must not be negative, or the cast makes it huge. memo_ takes its size from characters_,
    // which therefore has to be declared before it; the extra slot is the end of the input.
    SegmentationSearch(const SyllableTableView& table, std::vector<std::string> characters, int limit)
        : table_(table), characters_(std::move(characters)), memo_(characters_.size() + 1),
          keep_(std::max<std::size_t>(24, 2 * static_cast<std::size_t>(limit))) {}

    // rank(0) has to run before spell(), which reads the memo slots without checking that they are
    // filled.
    std::vector<PinyinSpellingModel::Segmentation> best(std::size_t limit) {
        const std::vector<Candidate>& ranked = rank(0);
        std::vector<PinyinSpellingModel::Segmentation> out;
        out.reserve(std::min(limit, ranked.size()));
        for (std::size_t i = 0; i < ranked.size() && out.size() < limit; ++i) out.push_back(spell(0, i));
        return out;
    }

private:
    struct Candidate {
        std::size_t end = 0;   // where the first syllable ends; the rest starts there
        std::size_t rest = 0;  // the index of the rest among the candidates at `end`
        std::size_t syllables = 0;
        std::int64_t score = 0;
    };

    // Ranks the ways to segment everything from `position` to the end. Each recursive call starts
    // at a later position, so the recursion ends at `length`. The returned reference stays valid
    // during further calls, because memo_ is never resized and a filled slot is not written again.
    const std::vector<Candidate>& rank(std::size_t position) {
        const std::size_t length = characters_.size();
        if (memo_[position]) return *memo_[position];
        std::vector<Candidate> candidates;
        if (position == length) {
            // The end holds one candidate with no syllables and score 0, which lets the last
            // syllable complete a split. An empty list means the opposite: no split reaches the
            // end from there.
            candidates.emplace_back();
        } else {
            const std::size_t lastEnd = std::min(position + PinyinSpellingModel::kMaxSyllableLength, length);
            // Ends are tried in rising order, so the stable sort below leaves shorter first
            // syllables ahead on a tie.
            for (std::size_t end = position + 1; end <= lastEnd; ++end) {
                const SyllableTableView::Fit fit = table_.fitOf(joinRange(characters_, position, end));
                if (!fit.begins) break;
                // A piece that only begins a syllable gives no candidate, but a longer piece from
                // here may.
                if (!fit.weight) continue;
                const std::int64_t score = PinyinSpellingModel::syllableScore(*fit.weight);
                const std::vector<Candidate>& rests = rank(end);
                for (std::size_t rest = 0; rest < rests.size(); ++rest) {
                    // The link is an index into the list at `end`, which is already sorted and
                    // cut, so it keeps its meaning.
                    candidates.push_back({end, rest, rests[rest].syllables + 1, rests[rest].score + score});
                }
            }
            // The syllable count decides before the score: xian beats xi + an.
            std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                if (a.syllables != b.syllables) return a.syllables < b.syllables;
                return a.score > b.score;
            });
            // Cutting loses no answer: putting the same syllable before two rests keeps their
            // order, so a rest ranked past keep_ has keep_ others ahead of it here too. keep_ is
            // also at least the limit.
            if (candidates.size() > keep_) candidates.resize(keep_);
        }
        memo_[position] = std::move(candidates);
        return *memo_[position];
    }

    // Follows the links from one candidate to the end of the input. The score is read once at the
    // start, since each candidate already holds the total for its whole rest.
    PinyinSpellingModel::Segmentation spell(std::size_t position, std::size_t index) const {
        PinyinSpellingModel::Segmentation segmentation;
        segmentation.score = (*memo_[position])[index].score;
        while (position < characters_.size()) {
            const Candidate& candidate = (*memo_[position])[index];
            segmentation.syllables.push_back(joinRange(characters_, position, candidate.end));
            position = candidate.end;
            index = candidate.rest;
        }
        return segmentation;
    }

    const SyllableTableView& table_;
    std::vector<std::string> characters_;
    std::vector<std::optional<std::vector<Candidate>>> memo_;
    std::size_t keep_;
};

// One way to show the letters from a position to the end.
struct Path {
    struct Part {
        std::string text;
        bool unmatched = false;
    };
    std::vector<Part> parts;
    std::size_t unmatchedCount = 0;
    std::int64_t score = 0;

    // Equal paths are not better than each other, so the one found first stays.
    bool betterThan(const Path& other) const {
        if (unmatchedCount != other.unmatchedCount) return unmatchedCount < other.unmatchedCount;
        if (parts.size() != other.parts.size()) return parts.size() < other.parts.size();
        return score > other.score;
    }
};

}  // namespace

std::int64_t PinyinSpellingModel::syllableScore(std::int64_t weight) {
    return static_cast<std::int64_t>(std::log(static_cast<double>(std::max<std::int64_t>(weight, 0)) + 1.0) * 1000.0);
}

bool PinyinSpellingModel::prepare(const Weights& weights) {
    if (weights.empty()) return false;
    Weights table = weights;
    // Only these exact keys go; longer keys that start with either letter still count it as a
    // prefix.
    table.erase("m");
    table.erase("n");
    // The copy is finished before the lock is taken. A reader that still holds the old table keeps
    // it alive after the swap.
    auto shared = std::make_shared<const Weights>(std::move(table));
    std::lock_guard guard(stateLock_);
    syllableWeights_ = std::move(shared);
    return true;
}

std::shared_ptr<const PinyinSpellingModel::Weights> PinyinSpellingModel::current() const {
    std::lock_guard guard(stateLock_);
    return syllableWeights_;
}

std::vector<PinyinSpellingModel::Segmentation> PinyinSpellingModel::segmentations(std::string_view letters,
                                                                                   int limit) const {
    if (letters.empty() || limit < 1) return {};
    std::vector<std::string> characters = splitGraphemes(letters);
    if (characters.size() > kMaxSegmentationLength) return {};
    // The view only refers to the table, so this pointer must outlive it; prepare() may replace
    // the current table meanwhile.
    const std::shared_ptr<const Weights> weights = current();
    const SyllableTableView view(*weights);
    if (view.empty()) return {};
    SegmentationSearch search(view, std::move(characters), limit);
    return search.best(static_cast<std::size_t>(limit));
}

bool PinyinSpellingModel::isSyllablePrefix(std::string_view fragment) const {
    // The temporary pointer lives until the full expression ends, which is long enough for the
    // lookup.
    return SyllableTableView(*current()).hasKeyStartingWith(fragment);
}

std::string PinyinSpellingModel::partialDisplaySpelling(std::string_view letters) const {
    const std::shared_ptr<const Weights> weights = current();
    const SyllableTableView view(*weights);
    const std::vector<std::string> characters = splitGraphemes(letters);
    const std::size_t length = characters.size();
    if (length == 0 || length > kMaxDisplayLength || view.empty()) return std::string(letters);

    std::vector<Path> best(length + 1);  // best[length] is the empty path
    // Runs from the last character to the first, so best[position + 1] and best[end] are final
    // when they are read.
    for (std::size_t position = length; position-- > 0;) {
        // Skip path: this letter joins (or starts) an unmatched run.
        Path skip = best[position + 1];
        if (!skip.parts.empty() && skip.parts.front().unmatched) {
            // A run grows at its front and stays one part: three stray letters in a row give one
            // part and an unmatched count of 3.
            skip.parts.front().text.insert(0, characters[position]);
        } else {
            skip.parts.insert(skip.parts.begin(), Path::Part{characters[position], true});
        }
        skip.unmatchedCount += 1;
        // The skip path exists at every position, so there is a result even when no syllable
        // matches. Syllables below replace it only when strictly better.
        best[position] = std::move(skip);

        const std::size_t lastEnd = std::min(position + kMaxSyllableLength, length);
        for (std::size_t end = position + 1; end <= lastEnd; ++end) {
            const std::string piece = joinRange(characters, position, end);
            const SyllableTableView::Fit fit = view.fitOf(piece);
            if (!fit.begins) break;
            const auto& weight = fit.weight;
            // Only the piece that runs to the end may be a syllable still being typed.
            if (!weight && end != length) continue;
            Path candidate;
            candidate.parts.reserve(best[end].parts.size() + 1);
            candidate.parts.push_back(Path::Part{piece, false});
            candidate.parts.insert(candidate.parts.end(), best[end].parts.begin(), best[end].parts.end());
            candidate.unmatchedCount = best[end].unmatchedCount;
            // An unfinished last syllable adds no score, yet its letters count as matched, so it
            // beats leaving them as strays.
            candidate.score = best[end].score + (weight ? syllableScore(*weight) : 0);
            if (candidate.betterThan(best[position])) best[position] = std::move(candidate);
        }
    }
    std::vector<std::string> texts;
    for (const auto& part : best[0].parts) texts.push_back(part.text);
    return joinWith(texts, kPrime);
}

}  // namespace orvane::engine
