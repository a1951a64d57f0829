// The recovery walk over letter offsets: doubled-key skips, span matches,
// expansion of the beam and pruning by repair group.
#include "macos/DizadUzazar/engine/recovery/recovery_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace orvane::engine {
namespace {

constexpr std::size_t kBeam = 12;
constexpr std::size_t kMixedBeam = 32;
constexpr std::size_t kGroupCap = 4;
constexpr std::size_t kMixedGroupCap = 8;
constexpr double kCorrectionPenalty = 12.0;
constexpr double kMixedCorrectionPenalty = 4.5;
constexpr int kMixedLimit = 8;
constexpr std::size_t kExactPerLength = 8;
constexpr int kLongestCompletionPrefix = 6;
constexpr std::size_t kCompletionsKept = 8;
constexpr int kFallbackLimit = 90;
constexpr std::size_t kFallbackKept = 8;
constexpr std::size_t kMixedSentences = 3;

double logWeight(std::int64_t weight) { return std::log1p(static_cast<double>(std::max<std::int64_t>(weight, 0))); }

std::set<int> syllableEnds(const std::vector<std::string>& syllables) {
    std::set<int> ends;
    int offset = 0;
    for (const std::string& syllable : syllables) ends.insert(offset += static_cast<int>(syllable.size()));
    return ends;
}

// The last `count` UTF-8 scalars of `text`: all that word scoring reads of
// the preceding text (the context score looks back three characters, the
// model two).
std::string_view lastScalars(std::string_view text, int count) {
    std::size_t start = text.size();
    while (start > 0 && count > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) --count;
    }
    return text.substr(start);
}

MacOSPinyinCandidate candidateOf(const RecoveryPath& path, int consumed, MacOSPinyinCandidate::Kind kind,
                                 double score) {
    return MacOSPinyinCandidate{path.text, path.reading, consumed, kind, 0, score, false, std::nullopt};
}

}  // namespace

struct RecoverySearch::Call {
    std::string_view input;
    const std::set<int>& boundaries;
    std::string_view context;
    const Options& options;
    const CancellationProbe& cancelled;
    bool mixed = false;
    std::size_t beam = kBeam;
    std::size_t groupCap = kGroupCap;
    double correctionPenalty = kCorrectionPenalty;
    PathRanking ranking = PathRanking::lexical;
    std::map<int, std::vector<RecoveryPath>> paths;
    std::map<std::string, std::vector<ReadingMatch>> spanCache;
    std::vector<MacOSPinyinCandidate> firstWords;
    // For the paths expanded at the current offset: the text before a word
    // and its score table.
    std::vector<std::string> previous;
    std::vector<RecoveryWordScores::Scores*> scoresAfter;
};

std::vector<MacOSPinyinCandidate> RecoverySearch::recover(std::string_view input, const std::set<int>& boundaries,
                                                          std::string_view context, const Options& options,
                                                          const CancellationProbe& cancelled) const {
    Call call{input, boundaries, context, options, cancelled};
    call.mixed = options.mixedCorrection == MixedCorrection::oneSyllable;
    if (call.mixed) {
        call.beam = kMixedBeam;
        call.groupCap = kMixedGroupCap;
        call.correctionPenalty = kMixedCorrectionPenalty;
        call.ranking = PathRanking::mixedCorrection;
    } else if (options.results == Options::Results::onlyCorrections) {
        call.ranking = PathRanking::literal;
    }
    call.paths[0].push_back(RecoveryPath{});
    sources_.wordScores.keepWithinCapacity();

    const int n = static_cast<int>(input.size());
    for (int offset = 0; offset < n; ++offset) {
        if (cancelled()) return {};
        const auto here = call.paths.find(offset);
        if (here == call.paths.end() || here->second.empty()) continue;
        skipDoubledKey(call, offset);
        prepareExpansion(call, offset);
        // Expansion only appends to later offsets, so this list and the cached
        // matches stay put while it runs. Pruning each reached offset once
        // after all matches keeps the same paths as pruning after every match
        // (the order is total, ties fall back to the order of arrival, and a
        // path cut early has at least a group's worth of better texts ahead of
        // it for good), at a fraction of the sorting.
        std::set<int> reached;
        for (const ReadingMatch& match : spanMatches(call, offset)) reached.insert(expand(call, offset, match));
        for (const int end : reached) retain(call, end);
        call.paths.erase(offset);
    }
    if (cancelled()) return {};
    return results(call);
}

void RecoverySearch::skipDoubledKey(Call& call, int offset) const {
    const std::string_view input = call.input;
    const int n = static_cast<int>(input.size());
    const auto at = [&](int i) { return input[static_cast<std::size_t>(i)]; };
    const bool doubled = n > 1 && ((offset > 0 && at(offset) == at(offset - 1)) ||
                                   (offset + 1 < n && at(offset) == at(offset + 1)));
    if (!doubled || call.boundaries.contains(offset)) return;
    std::vector<RecoveryPath> skipped;
    for (const RecoveryPath& path : call.paths[offset]) {
        if (path.corrections != 0 || path.repeatedKeys != 0) continue;
        RecoveryPath copy = path;
        copy.score -= kDoubledKeyPenalty;
        copy.literalScore -= kDoubledKeyPenalty;
        copy.repeatedKeys = 1;
        skipped.push_back(std::move(copy));
    }
    auto& next = call.paths[offset + 1];
    next.insert(next.end(), skipped.begin(), skipped.end());
    retain(call, offset + 1);
}

const std::vector<ReadingMatch>& RecoverySearch::spanMatches(Call& call, int offset) const {
    const int n = static_cast<int>(call.input.size());
    const int length = std::min(kLongestSpan, n - offset);
    const std::string_view span = call.input.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    std::set<int> relative;
    std::string key(span);
    key += ':';
    for (const int boundary : call.boundaries) {
        if (boundary <= offset || boundary >= offset + length) continue;
        if (!relative.empty()) key += ',';
        relative.insert(boundary - offset);
        key += std::to_string(boundary - offset);
    }
    const auto cached = call.spanCache.find(key);
    if (cached != call.spanCache.end()) return cached->second;
    return call.spanCache.emplace(std::move(key), gatherSpanMatches(call, span, relative)).first->second;
}

std::vector<ReadingMatch> RecoverySearch::gatherSpanMatches(Call& call, std::string_view span,
                                                            const std::set<int>& relative) const {
    const CancellationProbe& cancelled = call.cancelled;
    const SyllableSets& syllables = sources_.syllables;
    std::vector<ReadingMatch> matches = sources_.mixed.mixedMatches(
        span, relative, {kMixedLimit, MixedCoverage::prefix, call.options.mixedCorrection}, cancelled);

    // Exact words of every front of the span that keep its separators at syllable ends.
    for (std::size_t length = 1; length <= span.size(); ++length) {
        const ExactLookupCache::Entries shared = sources_.lookup.exactEntries(span.substr(0, length), cancelled);
        const std::vector<Entry>& found = *shared;
        const std::size_t kept = std::min(found.size(), kExactPerLength);
        for (std::size_t i = 0; i < kept; ++i) {
            const Entry& entry = found[i];
            if (entry.syllables.empty() || !syllables.standard.contains(entry.syllables.front())) continue;
            const std::set<int> ends = syllableEnds(entry.syllables);
            const bool agrees = std::all_of(relative.begin(), relative.lower_bound(static_cast<int>(length)),
                                            [&](int boundary) { return ends.contains(boundary); });
            if (agrees) matches.push_back(ReadingMatch{entry, static_cast<int>(length), false, 0, 0});
        }
    }

    // One-syllable words of the longest syllable beginning at the front.
    const int limitLength = std::min({relative.empty() ? static_cast<int>(span.size()) : *relative.begin(),
                                      static_cast<int>(span.size()), kLongestCompletionPrefix});
    for (int length = limitLength; length >= 1; --length) {
        const std::string begun(span.substr(0, static_cast<std::size_t>(length)));
        if (!syllables.prefixes.contains(begun)) continue;
        // The best few of many: keep a short sorted list instead of copying
        // and sorting every one-syllable word of every syllable.
        const auto before = [](const Entry& a, const Entry& b) {
            if (a.weight != b.weight) return a.weight > b.weight;
            return a.text < b.text;
        };
        std::vector<Entry> completions;
        for (auto syllable = syllables.standard.lower_bound(begun);
             syllable != syllables.standard.end() && syllable->starts_with(begun); ++syllable) {
            const ExactLookupCache::Entries words = sources_.lookup.exactEntries(*syllable, cancelled);
            for (const Entry& entry : *words) {
                if (entry.syllables.size() != 1) continue;
                if (completions.size() == kCompletionsKept && !before(entry, completions.back())) continue;
                // After its equals, as a stable sort of the whole list would place it.
                completions.insert(std::upper_bound(completions.begin(), completions.end(), entry, before), entry);
                if (completions.size() > kCompletionsKept) completions.pop_back();
            }
        }
        for (Entry& entry : completions) matches.push_back(ReadingMatch{std::move(entry), length, false, 0, 0});
        break;
    }

    if (call.options.spanCorrections == Options::SpanCorrections::on) {
        std::vector<ReadingMatch> corrected = sources_.corrections.correctedSpans(span, relative, cancelled);
        matches.insert(matches.end(), corrected.begin(), corrected.end());
    }

    // Nothing reads the span: let the search pass its first letter as a
    // corrected one-letter syllable rather than die here.
    if (matches.empty() && !span.empty()) {
        const char letter = span.front();
        std::size_t kept = 0;
        for (Entry& entry : sources_.corrections.corrections(span.substr(0, 1), kFallbackLimit, cancelled)) {
            if (kept == kFallbackKept) break;
            if (entry.pinyin.find(letter) == std::string::npos || !syllables.standard.contains(entry.pinyin)) continue;
            matches.push_back(ReadingMatch{std::move(entry), 1, true, 0, 0});
            ++kept;
        }
    }
    return matches;
}

void RecoverySearch::prepareExpansion(Call& call, int offset) const {
    const auto& here = call.paths[offset];
    const std::size_t expanded = std::min(here.size(), call.beam);
    call.previous.clear();
    call.scoresAfter.clear();
    // The model reads two characters back, the context score three.
    const int lookBack = usesModel(call) ? 2 : 3;
    const auto scoring =
        usesModel(call) ? RecoveryWordScores::Scoring::probabilityModel : RecoveryWordScores::Scoring::lexical;
    for (std::size_t i = 0; i < expanded; ++i) {
        std::string previous = std::string(call.context) + here[i].text;
        call.scoresAfter.push_back(&sources_.wordScores.after(scoring, lastScalars(previous, lookBack)));
        call.previous.push_back(std::move(previous));
    }
}

std::string RecoverySearch::wordKey(const Entry& entry) {
    return entry.pinyin + '\x1f' + entry.text + '\x1f' + std::to_string(entry.weight) +
           (entry.syllables.size() == 1 ? "\x1f" "1" : "\x1f" "n");
}

double RecoverySearch::wordScore(Call& call, std::size_t pathIndex, const Entry& entry,
                                 const std::string& key) const {
    auto& scores = *call.scoresAfter[pathIndex];
    if (const auto known = scores.find(key); known != scores.end()) return known->second;
    const double score = freshWordScore(call, entry, call.previous[pathIndex]);
    scores.emplace(key, score);
    return score;
}

bool RecoverySearch::usesModel(const Call& call) {
    return call.mixed || call.options.wordScores == Options::WordScores::probabilityModel;
}

double RecoverySearch::freshWordScore(const Call& call, const Entry& entry, const std::string& previous) const {
    if (usesModel(call)) {
        return modelWordScore(sources_.model, sources_.modelWordCache,
                              ModelWord{entry.pinyin, entry.text, static_cast<double>(entry.weight)}, previous);
    }
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    return logWeight(entry.weight) - penalty + kContextWeight * sources_.model.contextScore(previous, entry.text);
}

int RecoverySearch::expand(Call& call, int offset, const ReadingMatch& match) const {
    const Entry& entry = match.entry;
    const bool multi = match.isCorrection && entry.syllables.size() >= 2;
    if (offset == 0 && !(match.isCorrection && entry.syllables.size() != 1)) {
        call.firstWords.push_back(MacOSPinyinCandidate{entry.text, entry.syllables, match.consumed,
                                                       MacOSPinyinCandidate::Kind::partial, entry.weight,
                                                       logWeight(entry.weight) - match.mixedPenalty, false,
                                                       std::nullopt});
    }
    const int end = offset + match.consumed;
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    const auto& here = call.paths[offset];
    const std::size_t expanded = std::min(here.size(), call.beam);
    const std::string key = wordKey(entry);
    std::vector<RecoveryPath> grown;
    for (std::size_t i = 0; i < expanded; ++i) {
        const RecoveryPath& path = here[i];
        const int mixedCorrections = path.mixedCorrections + match.mixedCorrections;
        const int edits = path.edits + (multi ? 1 : 0);
        if (edits > 2 || mixedCorrections > 1 || (edits > 0 && mixedCorrections > 0)) continue;
        double score = path.score + wordScore(call, i, entry, key) - match.mixedPenalty;
        if (multi) score -= call.correctionPenalty;

        RecoveryPath next = path;
        next.text += entry.text;
        next.reading.insert(next.reading.end(), entry.syllables.begin(), entry.syllables.end());
        next.score = score;
        next.edits = edits;
        next.mixedCorrections = mixedCorrections;
        if (match.isCorrection && !multi) next.corrections += 1;
        if (!multi) {
            const int untyped = std::max(static_cast<int>(entry.pinyin.size()) - match.consumed, 0);
            next.abbreviationCost += kUntypedLetterCharge * untyped;
        }
        next.literalScore = path.literalScore + (score - path.score) + penalty - sources_.wordPenalty;
        grown.push_back(std::move(next));
    }
    auto& there = call.paths[end];
    there.insert(there.end(), std::make_move_iterator(grown.begin()), std::make_move_iterator(grown.end()));
    return end;
}

void RecoverySearch::retain(Call& call, int offset) const {
    const auto found = call.paths.find(offset);
    if (found != call.paths.end()) retainPaths(found->second, call.ranking, call.groupCap);
}

std::vector<MacOSPinyinCandidate> RecoverySearch::results(Call& call) const {
    using Kind = MacOSPinyinCandidate::Kind;
    const int n = static_cast<int>(call.input.size());
    std::vector<RecoveryPath> complete;
    if (const auto found = call.paths.find(n); found != call.paths.end()) {
        for (const RecoveryPath& path : found->second) {
            if (path.corrections == 0) complete.push_back(path);
        }
    }
    const bool all = call.options.results == Options::Results::all;
    std::vector<MacOSPinyinCandidate> out;
    if (all) {
        const auto clean = std::find_if(complete.begin(), complete.end(), [](const RecoveryPath& path) {
            return path.edits == 0 && path.mixedCorrections == 0;
        });
        if (clean != complete.end()) out.push_back(candidateOf(*clean, n, Kind::sentence, clean->score));
        out.insert(out.end(), call.firstWords.begin(), call.firstWords.end());
    }

    std::vector<RecoveryPath> corrected;
    std::copy_if(complete.begin(), complete.end(), std::back_inserter(corrected),
                 [](const RecoveryPath& path) { return path.edits > 0; });
    std::stable_sort(corrected.begin(), corrected.end(), [&](const RecoveryPath& a, const RecoveryPath& b) {
        const double sa = correctedScore(a, call.ranking);
        const double sb = correctedScore(b, call.ranking);
        if (sa != sb) return sa > sb;
        return a.text < b.text;
    });
    if (!corrected.empty()) {
        out.push_back(candidateOf(corrected.front(), n, Kind::sentenceCorrection,
                                  correctedScore(corrected.front(), call.ranking)));
    }

    std::vector<RecoveryPath> mixed;
    std::copy_if(complete.begin(), complete.end(), std::back_inserter(mixed),
                 [](const RecoveryPath& path) { return path.mixedCorrections == 1; });
    std::stable_sort(mixed.begin(), mixed.end(), [](const RecoveryPath& a, const RecoveryPath& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.text < b.text;
    });
    for (std::size_t i = 0; i < std::min(mixed.size(), kMixedSentences); ++i) {
        out.push_back(candidateOf(mixed[i], n, Kind::mixedSentenceCorrection, mixed[i].score));
    }
    return out;
}

}  // namespace orvane::engine
