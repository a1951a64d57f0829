// The sentence lattice: span words, front-of-input words, last-span completion.
#include "macos/DizadUzazar/engine/decode/lattice_stage.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <vector>

#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

constexpr int kLongestSpan = 32;
constexpr int kLongestCompletedSpan = 6;
constexpr double kLatticeContextWeight = 0.55;
constexpr std::size_t kContextCharacters = 3;
constexpr std::size_t kModelCharacters = 2;
constexpr std::size_t kAllWords = std::numeric_limits<std::size_t>::max();

bool isNasal(std::string_view reading) { return reading == "m" || reading == "n" || reading == "ng"; }

// The words of one span, pointing into cached lookup lists that `held` keeps
// alive. Only the first kWordsExtended extend paths, so a span that needs no
// more stops collecting there.
class SpanWords {
public:
    SpanWords(const DecodeResources& resources, const DecodeState& state, int start)
        : resources_(resources), state_(state), start_(start) {}

    void addSpan(std::string_view span, std::size_t cap) {
        const auto& list = holdSyllable(span);  // most spans that hold words are one syllable
        for (const Entry& entry : list) {
            if (words_.size() >= cap) break;
            if (!agreesWithBoundaries(entry.syllables, start_, state_.boundaries)) continue;
            // The bare nasals stand for words only when they are all the user typed.
            if (state_.n() != 1 && isNasal(entry.pinyin)) continue;
            words_.push_back(&entry);
        }
    }

    // A last span that only begins a syllable (or is a bare nasal) is read as
    // every syllable it begins, so "zhongg" can end in 国 or 个; the words are
    // then ranked by weight, ties by text, keeping their order otherwise.
    // A one-letter span begins syllables with thousands of words, and only the
    // first `kept` extend paths: only those are ranked, and the rest dropped.
    void addCompletions(const std::string& span, std::size_t kept) {
        const SyllableWeights& syllables = resources_.syllableWeights;
        for (auto it = syllables.lower_bound(span); it != syllables.end() && it->first.starts_with(span); ++it) {
            for (const Entry& entry : holdSyllable(it->first)) {
                if (entry.syllables.size() == 1 && agreesWithBoundaries(entry.syllables, start_, state_.boundaries)) {
                    words_.push_back(&entry);
                }
            }
        }
        keepFirstRanked(kept);
    }

    const std::vector<const Entry*>& words() const { return words_; }

private:
    // What a stable sort by weight, then text, would put first; the order
    // words were added breaks the remaining ties, as stability would.
    void keepFirstRanked(std::size_t kept) {
        struct Ranked {
            const Entry* entry;
            std::size_t added;
        };
        std::vector<Ranked> ranked;
        ranked.reserve(words_.size());
        for (const Entry* entry : words_) ranked.push_back({entry, ranked.size()});
        kept = std::min(kept, ranked.size());
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(),
                          [](const Ranked& a, const Ranked& b) {
                              if (a.entry->weight != b.entry->weight) return a.entry->weight > b.entry->weight;
                              if (const int byText = a.entry->text.compare(b.entry->text)) return byText < 0;
                              return a.added < b.added;
                          });
        words_.resize(kept);
        for (std::size_t i = 0; i < kept; ++i) words_[i] = ranked[i].entry;
    }

    // The exact lookup of a reading, kept alive while the span's words point into it.
    const std::vector<Entry>& holdSyllable(std::string_view syllable) {
        held_.push_back(resources_.exactEntries(syllable, state_.cancelled));
        return *held_.back();
    }

    const DecodeResources& resources_;
    const DecodeState& state_;
    int start_;
    std::vector<ExactLookupCache::Entries> held_;
    std::vector<const Entry*> words_;
};

// How the stage scores words, beyond the lexicon and the models: what a kept
// lattice must have been built with to be taken over.
std::string scoringOf(const DecodeState& state, double wordPenalty) {
    char penalty[32];
    std::snprintf(penalty, sizeof penalty, "%a", wordPenalty);
    std::string scoring(state.usesProbabilityModel() ? "m" : "l");
    scoring += penalty;
    scoring += '\x1f';
    scoring += state.context;
    return scoring;
}

// The text before a word after `pathText` for a score that reads its last
// `count` characters: the path's own last characters when it holds more,
// else `contextTail` (the context's last characters) and the path, joined
// in `buffer`. Cut to `count` characters, that is what the whole context
// and path give: a cut inside the path starts at a character of its own,
// and one that reaches into the context reads no more of it than its tail.
std::string_view textBefore(std::string_view contextTail, std::string_view pathText, std::size_t count,
                            std::string& buffer) {
    const std::string_view tail = lastCharacters(pathText, count);
    if (tail.size() < pathText.size()) return tail;
    buffer.assign(contextTail);
    buffer += pathText;
    return buffer;
}

bool completesLastSpan(const DecodeResources& resources, const DecodeState& state, int start, int end,
                       const std::string& span) {
    if (start < 1 || end != state.n() || !state.exactList.empty()) return false;
    if (resources.syllableWeights.contains(span) && !isNasal(span)) return false;
    return static_cast<int>(span.size()) <= kLongestCompletedSpan;
}

}  // namespace

StageOutcome LatticeStage::run(DecodeState& state) const {
    const int n = state.n();
    const double penalty = resources_.settings.wordPenalty;
    // Only the last three characters before a word reach the context score,
    // the last two the model's; re-encoding the three also turns broken
    // bytes into valid text once.
    const std::string contextTail = encodeUtf8(lastScalars(decodeScalars(state.context), kContextCharacters));
    const std::string_view modelContextTail = lastCharacters(state.context, kModelCharacters);
    std::string preceding;  // refilled for every word and path, so allocated only while it grows
    const auto scoreWord = [&](const Entry& word, const LatticePath& path) {
        if (state.usesProbabilityModel()) {
            return resources_.modelWordScore(word,
                                             textBefore(modelContextTail, path.text, kModelCharacters, preceding));
        }
        return logWeight(word.weight) - penalty +
               kLatticeContextWeight *
                   resources_.memoisedContextScore(textBefore(contextTail, path.text, kContextCharacters, preceding),
                                                   word.text);
    };

    // The lists the last keystroke's lattice holds as this one would build
    // them; the spans that end there only still make the front words.
    LatticeCarry::Taken carried =
        resources_.latticeCarry.take({scoringOf(state, penalty), state.letters, state.boundaries});
    if (carried.through > 0) state.lattice = std::move(carried.lattice);

    for (int start = 0; start < n; ++start) {
        if (state.cancelled()) return StageOutcome::cancelled;
        if (!state.lattice.hasPathsAt(start)) continue;
        for (int end = start + 1; end <= std::min(start + kLongestSpan, n); ++end) {
            if (end <= carried.through && start > 0) continue;
            // No path reaches the end while exact words exist.
            if (end == n && !state.exactList.empty()) continue;
            const std::string span = state.letters.substr(start, end - start);
            const bool frontOfInput = start == 0 && end < n;
            const bool completes = completesLastSpan(resources_, state, start, end, span);
            SpanWords words(resources_, state, start);
            words.addSpan(span, frontOfInput || completes ? kAllWords : SentenceLattice::kWordsExtended);
            if (frontOfInput) {
                for (const Entry* word : words.words()) {
                    state.candidates.push_back(candidateFor(*word, MacOSPinyinCandidate::Kind::partial, end,
                                                            resources_.directScore(state, word->weight, word->text)));
                }
            }
            if (completes) words.addCompletions(span, SentenceLattice::kWordsExtended);
            if (end > carried.through) state.lattice.extend(start, end, words.words(), scoreWord);
        }
    }
    return StageOutcome::proceed;
}

}  // namespace orvane::engine
