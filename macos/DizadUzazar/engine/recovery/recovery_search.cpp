// The recovery walk over letter offsets: doubled-key skips, span matches,
// expansion of the beam and pruning by repair group.
#include "macos/DizadUzazar/engine/recovery/recovery_search.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/recovery/path_frontier.h"
#include "macos/DizadUzazar/engine/recovery/path_pruner.h"
#include "macos/DizadUzazar/engine/text/fnv1a.h"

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

MacOSPinyinCandidate candidateOf(const RecoveryPath& path, int consumed, MacOSPinyinCandidate::Kind kind,
                                 double score) {
    return MacOSPinyinCandidate{path.text, path.reading, consumed, kind, 0, score, false, std::nullopt};
}

RecoveryCarry::Matches shared(std::vector<ReadingMatch> matches) {
    return std::make_shared<const std::vector<ReadingMatch>>(std::move(matches));
}

// Keeps what `compute` answers for `key` in this search's memo, taken from
// the last search's when it holds the key.
template <typename Compute>
RecoveryCarry::Matches memoised(std::unordered_map<std::string, RecoveryCarry::Matches>& now,
                                const std::unordered_map<std::string, RecoveryCarry::Matches>& before,
                                std::string key, Compute&& compute) {
    if (const auto known = now.find(key); known != now.end()) return known->second;
    RecoveryCarry::Matches matches;
    if (const auto carried = before.find(key); carried != before.end()) {
        matches = carried->second;
    } else {
        matches = compute();
    }
    now.emplace(std::move(key), matches);
    return matches;
}

}  // namespace

// The paths of one offset while they are gathered. Pruning keeps few of
// them, so each takes its text and reading (what it grew from and what its
// last word adds) only once the last pruning has kept it: until finish(),
// the paths it grew from and the matches that gave their words must stay put.
struct RecoverySearch::Gathered {
    struct Origin {
        const RecoveryPath* before;                // the path it grew from
        const std::vector<std::string>* syllables;  // of the word it added; null for a skipped key
        std::string_view word;                      // the word it added; empty for a skipped key
    };
    std::vector<RecoveryPath> paths;  // texts and readings still empty
    std::vector<std::size_t> syllableCounts;
    std::vector<Origin> origins;
    std::vector<std::uint64_t> textHashes;
    // The best of these paths by group, which the next pruning keeps unless
    // better ones come: a new path ranked after them need not be built.
    PathFrontier frontier;

    bool surelyCut(int group, const PathRank& rank, PathRanking ranking) const {
        return frontier.surelyCut(group, rankKey(rank, ranking, group));
    }

    // Ready for the next offset, keeping the buffers finish() leaves.
    void restart(std::size_t groupCap) {
        paths.clear();
        syllableCounts.clear();
        origins.clear();
        textHashes.clear();
        frontier.reset(groupCap);
    }

    // A new path, its text and reading left empty, for the caller to fill
    // in place: most of those made are pruned, so none is built aside first.
    RecoveryPath& add(Origin origin, std::uint64_t textHash) {
        syllableCounts.push_back(origin.before->reading.size() + (origin.syllables ? origin.syllables->size() : 0));
        origins.push_back(origin);
        textHashes.push_back(textHash);
        return paths.emplace_back();
    }

    void prune(PathRanking ranking, std::size_t groupCap) {
        texts.clear();
        for (const Origin& origin : origins) texts.push_back({origin.before->text, origin.word});
        const std::span<const std::size_t> kept = pruner.retained(paths, syllableCounts, texts, textHashes, ranking, groupCap);
        // Kept paths go to the spare lists, which then trade places with
        // these: every pruning reuses the same few buffers.
        spare.paths.clear();
        spare.syllableCounts.clear();
        spare.origins.clear();
        spare.textHashes.clear();
        for (const std::size_t i : kept) {
            spare.paths.push_back(std::move(paths[i]));
            spare.syllableCounts.push_back(syllableCounts[i]);
            spare.origins.push_back(origins[i]);
            spare.textHashes.push_back(textHashes[i]);
        }
        paths.swap(spare.paths);
        syllableCounts.swap(spare.syllableCounts);
        origins.swap(spare.origins);
        textHashes.swap(spare.textHashes);
        // The kept paths are distinct and at most a cap's worth per group:
        // each is noted.
        frontier.reset(groupCap);
        for (std::size_t i = 0; i < paths.size(); ++i) note(i, ranking);
    }

    // After add() has filled the path in.
    void noteAdded(PathRanking ranking) { note(paths.size() - 1, ranking); }

    void note(std::size_t i, PathRanking ranking) {
        const RecoveryPath& path = paths[i];
        const int group = repairGroup(path.edits, path.mixedCorrections);
        frontier.note(group, rankKey(rankOf(path, syllableCounts[i]), ranking, group), path.repeatedKeys,
                      textHashes[i], {origins[i].before->text, origins[i].word});
    }

    std::vector<RecoveryPath> finish() {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Origin& origin = origins[i];
            std::string& text = paths[i].text;
            text.reserve(origin.before->text.size() + origin.word.size());
            text += origin.before->text;
            text += origin.word;
            std::vector<std::string>& reading = paths[i].reading;
            reading.reserve(syllableCounts[i]);
            reading = origin.before->reading;
            if (origin.syllables) reading.insert(reading.end(), origin.syllables->begin(), origin.syllables->end());
        }
        return std::move(paths);
    }

private:
    PathPruner pruner;
    std::vector<PathText> texts;  // the paths' texts in two pieces, rebuilt at each pruning
    struct Lists {
        std::vector<RecoveryPath> paths;
        std::vector<std::size_t> syllableCounts;
        std::vector<Origin> origins;
        std::vector<std::uint64_t> textHashes;
    } spare;
};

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
    int n = 0;
    // This search, kept for the next one as it is built.
    RecoveryCarry::Search now;
    // The last search; its lists are moved out as they are carried over.
    RecoveryCarry::Search before;
    // Per offset: whether the finished list equals the last search's, and
    // which consumed lengths (bits) of its span matches differ from the last
    // search's matches there.
    std::vector<char> unchanged;
    std::vector<std::uint32_t> changedLengths;
    std::vector<MacOSPinyinCandidate> firstWords;
    // Per offset, for the paths it expands: the score table of words after
    // each path, and what the scoring reads before a word (the text for
    // lexical scores, the last characters for model scores); filled when the
    // offset first grows a path.
    std::vector<std::vector<RecoveryWordScores::Tables>> scoresAfter;
    std::vector<std::vector<std::string>> previous;
    std::vector<std::vector<PrecedingCharacters>> precedingCharacters;
    // Per offset, for the paths it expands: the hash of each one's text, which
    // the paths it grows extend by their word.
    std::vector<std::vector<std::uint64_t>> textHashes;
    // The scalars of the word being expanded, when the model scores it: one
    // word is scored after many paths.
    std::u32string wordScalars;
    // Each offset's paths are gathered in these same buffers in turn.
    Gathered gathered;
};

namespace {

// Gives `copy` a path's fields but its text and reading.
void copyAllButTextAndReading(const RecoveryPath& path, RecoveryPath& copy) {
    copy.score = path.score;
    copy.corrections = path.corrections;
    copy.repeatedKeys = path.repeatedKeys;
    copy.edits = path.edits;
    copy.literalScore = path.literalScore;
    copy.abbreviationCost = path.abbreviationCost;
    copy.mixedCorrections = path.mixedCorrections;
}

// The consumed lengths whose matches, in order, differ between the lists.
std::uint32_t differingLengths(const std::vector<ReadingMatch>& a, const std::vector<ReadingMatch>& b) {
    const auto byLength = [](const std::vector<ReadingMatch>& matches) {
        std::vector<const ReadingMatch*> sorted;
        sorted.reserve(matches.size());
        for (const ReadingMatch& match : matches) sorted.push_back(&match);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ReadingMatch* x, const ReadingMatch* y) { return x->consumed < y->consumed; });
        return sorted;
    };
    const auto same = [](const ReadingMatch& x, const ReadingMatch& y) {
        return x.consumed == y.consumed && x.isCorrection == y.isCorrection &&
               x.mixedCorrections == y.mixedCorrections && x.mixedPenalty == y.mixedPenalty && x.entry == y.entry;
    };
    const auto bit = [](int consumed) {
        return consumed >= 0 && consumed < 32 ? std::uint32_t{1} << consumed : ~std::uint32_t{0};
    };
    const std::vector<const ReadingMatch*> left = byLength(a);
    const std::vector<const ReadingMatch*> right = byLength(b);
    std::uint32_t differing = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() || j < right.size()) {
        const int length = i == left.size()    ? right[j]->consumed
                           : j == right.size() ? left[i]->consumed
                                               : std::min(left[i]->consumed, right[j]->consumed);
        const std::size_t leftEnd = static_cast<std::size_t>(
            std::find_if(left.begin() + static_cast<std::ptrdiff_t>(i), left.end(),
                         [&](const ReadingMatch* m) { return m->consumed != length; }) - left.begin());
        const std::size_t rightEnd = static_cast<std::size_t>(
            std::find_if(right.begin() + static_cast<std::ptrdiff_t>(j), right.end(),
                         [&](const ReadingMatch* m) { return m->consumed != length; }) - right.begin());
        bool equal = leftEnd - i == rightEnd - j;
        for (std::size_t k = 0; equal && k < leftEnd - i; ++k) equal = same(*left[i + k], *right[j + k]);
        if (!equal) differing |= bit(length);
        i = leftEnd;
        j = rightEnd;
    }
    return differing;
}

}  // namespace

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
    call.n = static_cast<int>(input.size());
    const auto offsets = static_cast<std::size_t>(call.n) + 1;
    call.now.stamp = stampOf(call);
    call.now.offsets.resize(offsets);
    call.before = sources_.carry.take(call.now.stamp);
    // A letter's fallback depends on nothing the stamp leaves out, and there
    // are few letters: all of them go on to the next search.
    call.now.fallbacks = std::move(call.before.fallbacks);
    call.unchanged.assign(offsets, 0);
    call.changedLengths.assign(offsets, 0);
    call.scoresAfter.resize(offsets);
    call.previous.resize(offsets);
    call.precedingCharacters.resize(offsets);
    call.textHashes.resize(offsets);
    sources_.wordScores.keepWithinCapacity();

    // Offset by offset, each list finished from the lists and span matches
    // before it in the order a forward walk adds paths to it: offsets
    // ascending, the doubled-key skip into it before the expansions of the
    // offset just before it, matches in list order, pruned after each offset
    // that reached it. So each list depends only on what comes before it,
    // which is what lets the next keystroke carry it over.
    for (int offset = 0; offset < call.n; ++offset) {
        if (cancelled()) return {};
        settle(call, offset);
        if (call.now.offsets[static_cast<std::size_t>(offset)].paths.empty()) continue;
        readSpan(call, offset);
    }
    // Lookups stopped by cancellation may have answered short; the probe
    // answers true from then on, so such a search ends here and is not kept.
    if (cancelled()) return {};
    settle(call, call.n);
    auto out = results(call);
    sources_.carry.keep(std::move(call.now));
    return out;
}

std::string RecoverySearch::stampOf(const Call& call) const {
    std::string stamp;
    // What the paths depend on: the results asked for only change how they
    // are ranked, and the word scores only whether the model scores them.
    stamp += static_cast<char>('0' + static_cast<int>(call.ranking));
    stamp += static_cast<char>('0' + static_cast<int>(call.options.spanCorrections));
    stamp += static_cast<char>('0' + static_cast<int>(call.options.mixedCorrection));
    stamp += usesModel(call) ? 'm' : 'l';
    char penalty[32];
    std::snprintf(penalty, sizeof penalty, "%a", sources_.wordPenalty);
    stamp += penalty;
    stamp += '\x1f';
    stamp += sources_.generation;
    stamp += '\x1f';
    stamp += call.context;
    return stamp;
}

void RecoverySearch::settle(Call& call, int offset) const {
    const auto at = static_cast<std::size_t>(offset);
    auto& here = call.now.offsets[at].paths;
    if (builtAsBefore(call, offset)) {
        here = std::move(call.before.offsets[at].paths);
        call.unchanged[at] = 1;
    } else if (offset == 0) {
        here.push_back(RecoveryPath{});
    } else {
        gather(call, offset);
        // Pruning often brings a changed input back to the same list: the
        // offsets after it may then be carried over again.
        const auto& before = call.before.offsets;
        if (at < before.size() && here == before[at].paths) call.unchanged[at] = 1;
    }
}

bool RecoverySearch::builtAsBefore(const Call& call, int offset) const {
    const auto& before = call.before.offsets;
    if (static_cast<std::size_t>(offset) >= before.size()) return false;
    if (offset == 0) return true;
    for (int from = std::max(0, offset - kLongestSpan); from < offset; ++from) {
        const auto at = static_cast<std::size_t>(from);
        if (!call.unchanged[at]) return false;
        if (call.now.offsets[at].paths.empty()) continue;
        if (call.changedLengths[at] & (std::uint32_t{1} << (offset - from))) return false;
        if (from == offset - 1 && call.now.offsets[at].skipsDoubledKey != before[at].skipsDoubledKey) return false;
    }
    return true;
}

void RecoverySearch::gather(Call& call, int offset) const {
    Gathered& there = call.gathered;
    there.restart(call.groupCap);
    for (int from = std::max(0, offset - kLongestSpan); from < offset; ++from) {
        const auto& source = call.now.offsets[static_cast<std::size_t>(from)];
        if (source.paths.empty()) continue;
        if (from == offset - 1 && source.skipsDoubledKey) {
            skipDoubledKey(call, from, there);
            there.prune(call.ranking, call.groupCap);
        }
        bool reached = false;
        for (const ReadingMatch& match : *source.matches) {
            if (match.consumed != offset - from) continue;
            expand(call, from, match, there);
            reached = true;
        }
        if (reached) there.prune(call.ranking, call.groupCap);
    }
    call.now.offsets[static_cast<std::size_t>(offset)].paths = there.finish();
}

void RecoverySearch::readSpan(Call& call, int offset) const {
    const std::string_view input = call.input;
    const int n = call.n;
    const auto at = [&](int i) { return input[static_cast<std::size_t>(i)]; };
    const bool doubled = n > 1 && ((offset > 0 && at(offset) == at(offset - 1)) ||
                                   (offset + 1 < n && at(offset) == at(offset + 1)));
    auto& here = call.now.offsets[static_cast<std::size_t>(offset)];
    here.skipsDoubledKey = doubled && !call.boundaries.contains(offset);
    here.matches = spanMatches(call, offset);
    if (offset == 0) addFirstWords(call, *here.matches);
    const auto index = static_cast<std::size_t>(offset);
    if (call.unchanged[index] && index < call.before.offsets.size()) {
        const RecoveryCarry::Matches& old = call.before.offsets[index].matches;
        if (!old) {
            call.changedLengths[index] = ~std::uint32_t{0};
        } else if (old != here.matches) {
            call.changedLengths[index] = differingLengths(*old, *here.matches);
        }
    }
}

void RecoverySearch::skipDoubledKey(Call& call, int from, Gathered& there) const {
    for (const RecoveryPath& path : call.now.offsets[static_cast<std::size_t>(from)].paths) {
        if (path.corrections != 0 || path.repeatedKeys != 0) continue;
        RecoveryPath& copy = there.add({&path, nullptr, {}}, fnv1a(path.text));
        copyAllButTextAndReading(path, copy);
        copy.score -= kDoubledKeyPenalty;
        copy.literalScore -= kDoubledKeyPenalty;
        copy.repeatedKeys = 1;
    }
}

RecoveryCarry::Matches RecoverySearch::spanMatches(Call& call, int offset) const {
    const int n = call.n;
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
    return memoised(call.now.spans, call.before.spans, std::move(key),
                    [&] { return shared(gatherSpanMatches(call, span, relative)); });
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
            if (entry.syllables.empty() || !syllables.codes.isStandard(entry.syllables.front())) continue;
            const std::set<int> ends = syllableEnds(entry.syllables);
            const bool agrees = std::all_of(relative.begin(), relative.lower_bound(static_cast<int>(length)),
                                            [&](int boundary) { return ends.contains(boundary); });
            if (agrees) matches.emplace_back(entry, static_cast<int>(length), false, 0, 0);
        }
    }

    // One-syllable words of the longest syllable beginning at the front.
    const int limitLength = std::min({relative.empty() ? static_cast<int>(span.size()) : *relative.begin(),
                                      static_cast<int>(span.size()), kLongestCompletionPrefix});
    if (limitLength >= 1) {
        const RecoveryCarry::Matches begun = completions(call, span.substr(0, static_cast<std::size_t>(limitLength)));
        matches.insert(matches.end(), begun->begin(), begun->end());
    }

    if (call.options.spanCorrections == Options::SpanCorrections::on) {
        const RecoveryCarry::Matches corrected = correctedSpans(call, span, relative);
        matches.insert(matches.end(), corrected->begin(), corrected->end());
    }

    // Nothing reads the span: let the search pass its first letter as a
    // corrected one-letter syllable rather than die here.
    if (matches.empty() && !span.empty()) matches = fallbackMatches(call, span.front());
    return matches;
}

RecoveryCarry::Matches RecoverySearch::completions(Call& call, std::string_view letters) const {
    return memoised(call.now.completions, call.before.completions, std::string(letters),
                    [&] { return shared(gatherCompletions(call, letters)); });
}

std::vector<ReadingMatch> RecoverySearch::gatherCompletions(Call& call, std::string_view letters) const {
    const CancellationProbe& cancelled = call.cancelled;
    const SyllableSets& syllables = sources_.syllables;
    std::vector<ReadingMatch> matches;
    for (int length = static_cast<int>(letters.size()); length >= 1; --length) {
        const std::string begun(letters.substr(0, static_cast<std::size_t>(length)));
        if (!syllables.codes.isPrefix(begun)) continue;
        // The best few of many: keep a short sorted list of pointers instead
        // of copying and sorting every one-syllable word of every syllable.
        const auto before = [](const Entry* a, const Entry* b) {
            if (a->weight != b->weight) return a->weight > b->weight;
            return a->text < b->text;
        };
        std::vector<ExactLookupCache::Entries> lists;  // keeps the pointed-to words alive
        std::vector<const Entry*> completions;
        for (auto syllable = syllables.standard.lower_bound(begun);
             syllable != syllables.standard.end() && syllable->starts_with(begun); ++syllable) {
            const ExactLookupCache::Entries& words = lists.emplace_back(sources_.lookup.exactEntries(*syllable, cancelled));
            for (const Entry& entry : *words) {
                if (entry.syllables.size() != 1) continue;
                if (completions.size() == kCompletionsKept && !before(&entry, completions.back())) continue;
                // After its equals, as a stable sort of the whole list would place it.
                completions.insert(std::upper_bound(completions.begin(), completions.end(), &entry, before), &entry);
                if (completions.size() > kCompletionsKept) completions.pop_back();
            }
        }
        for (const Entry* entry : completions) matches.push_back(ReadingMatch{*entry, length, false, 0, 0});
        break;
    }
    return matches;
}

RecoveryCarry::Matches RecoverySearch::correctedSpans(Call& call, std::string_view span,
                                                      const std::set<int>& relative) const {
    // Corrections read at most the first twelve letters and the separators among them.
    const std::string_view read = span.substr(0, std::min(span.size(), TypingCorrections::kLongestInput));
    std::string key(read);
    key += ':';
    for (const int boundary : relative) {
        if (boundary >= static_cast<int>(read.size())) break;
        key += std::to_string(boundary);
        key += ',';
    }
    return memoised(call.now.corrected, call.before.corrected, std::move(key),
                    [&] { return sources_.corrections.sharedCorrectedSpans(span, relative, call.cancelled); });
}

std::vector<ReadingMatch> RecoverySearch::fallbackMatches(Call& call, char letter) const {
    auto& known = call.now.fallbacks;
    if (const auto found = known.find(letter); found != known.end()) return found->second;
    if (const auto carried = call.before.fallbacks.find(letter); carried != call.before.fallbacks.end()) {
        return known.emplace(letter, carried->second).first->second;
    }
    std::vector<ReadingMatch> matches;
    std::size_t kept = 0;
    for (Entry& entry : sources_.corrections.corrections(std::string(1, letter), kFallbackLimit, call.cancelled)) {
        if (kept == kFallbackKept) break;
        if (entry.pinyin.find(letter) == std::string::npos || !sources_.syllables.codes.isStandard(entry.pinyin)) {
            continue;
        }
        matches.push_back(ReadingMatch{std::move(entry), 1, true, 0, 0});
        ++kept;
    }
    return known.emplace(letter, std::move(matches)).first->second;
}

void RecoverySearch::addFirstWords(Call& call, const std::vector<ReadingMatch>& matches) const {
    for (const ReadingMatch& match : matches) {
        const Entry& entry = match.entry;
        if (match.isCorrection && entry.syllables.size() != 1) continue;
        call.firstWords.push_back(MacOSPinyinCandidate{entry.text, entry.syllables, match.consumed,
                                                       MacOSPinyinCandidate::Kind::partial, entry.weight,
                                                       logWeight(entry.weight) - match.mixedPenalty, false,
                                                       std::nullopt});
    }
}

void RecoverySearch::prepareExpansion(Call& call, int offset) const {
    const auto at = static_cast<std::size_t>(offset);
    const auto& here = call.now.offsets[at].paths;
    const std::size_t expanded = std::min(here.size(), call.beam);
    auto& scoresAfter = call.scoresAfter[at];
    scoresAfter.reserve(expanded);
    const bool model = usesModel(call);
    if (model) {
        call.precedingCharacters[at].reserve(expanded);
    } else {
        call.previous[at].reserve(expanded);
    }
    call.textHashes[at].reserve(expanded);
    for (std::size_t i = 0; i < expanded; ++i) {
        call.textHashes[at].push_back(fnv1a(here[i].text));
        std::string before;
        before.reserve(call.context.size() + here[i].text.size());
        before += call.context;
        before += here[i].text;
        // Word scores read only this much of the preceding text: the model
        // two characters back, the context score three.
        if (model) {
            const PrecedingCharacters& preceding = call.precedingCharacters[at].emplace_back(before);
            scoresAfter.push_back(sources_.wordScores.after(RecoveryWordScores::Scoring::probabilityModel,
                                                            preceding.utf8()));
        } else {
            scoresAfter.push_back(
                sources_.wordScores.after(RecoveryWordScores::Scoring::lexical, lastCharacters(before, 3)));
            call.previous[at].push_back(std::move(before));
        }
    }
}

RecoveryWordScores::WordKey RecoverySearch::wordKey(const Entry& entry) {
    // Built in one buffer: a word is keyed once per expansion, and the
    // concatenated temporaries allocated at every step.
    char weight[24];
    const auto written = std::to_chars(weight, weight + sizeof weight, entry.weight);
    std::string key;
    key.reserve(entry.pinyin.size() + entry.text.size() + static_cast<std::size_t>(written.ptr - weight) + 4);
    key += entry.pinyin;
    key += '\x1f';
    key += entry.text;
    key += '\x1f';
    key.append(weight, written.ptr);
    key += entry.syllables.size() == 1 ? "\x1f" "1" : "\x1f" "n";
    return RecoveryWordScores::WordKey(std::move(key));
}

double RecoverySearch::wordScore(Call& call, int offset, std::size_t pathIndex, const Entry& entry,
                                 const RecoveryWordScores::WordKey& key) const {
    const auto at = static_cast<std::size_t>(offset);
    const RecoveryWordScores::Tables& tables = call.scoresAfter[at][pathIndex];
    if (const auto known = sources_.wordScores.find(tables, key)) return *known;
    const double score = freshWordScore(call, at, pathIndex, entry);
    sources_.wordScores.store(tables, key, score);
    return score;
}

bool RecoverySearch::usesModel(const Call& call) {
    return call.mixed || call.options.wordScores == Options::WordScores::probabilityModel;
}

std::optional<double> RecoverySearch::wordScoreCeiling(const Call& call, const Entry& entry) const {
    if (!usesModel(call)) return std::nullopt;  // the context score has no useful bound
    return modelWordScoreCeiling(sources_.model,
                                 ModelWord{entry.pinyin, entry.text, static_cast<double>(entry.weight)});
}

double RecoverySearch::freshWordScore(const Call& call, std::size_t offset, std::size_t pathIndex,
                                      const Entry& entry) const {
    if (usesModel(call)) {
        assert(call.wordScalars == decodeScalars(entry.text));
        return modelWordScore(sources_.model, sources_.modelWordCache,
                              ModelWord{entry.pinyin, entry.text, static_cast<double>(entry.weight)},
                              call.wordScalars, call.precedingCharacters[offset][pathIndex]);
    }
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    return logWeight(entry.weight) - penalty +
           kContextWeight * sources_.model.contextScore(call.previous[offset][pathIndex], entry.text,
                                                        &sources_.modelWordCache.countMemo());
}

void RecoverySearch::expand(Call& call, int offset, const ReadingMatch& match, Gathered& there) const {
    const Entry& entry = match.entry;
    const bool multi = match.isCorrection && entry.syllables.size() >= 2;
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    const auto at = static_cast<std::size_t>(offset);
    const auto& here = call.now.offsets[at].paths;
    const std::size_t expanded = std::min(here.size(), call.beam);
    if (call.scoresAfter[at].size() != expanded) prepareExpansion(call, offset);
    const RecoveryWordScores::WordKey key = wordKey(entry);
    const std::optional<double> ceiling = wordScoreCeiling(call, entry);
    if (usesModel(call)) {
        call.wordScalars.clear();
        appendScalars(call.wordScalars, entry.text);
    }
    const int untyped = multi ? 0 : std::max(static_cast<int>(entry.pinyin.size()) - match.consumed, 0);
    // The paths of one repair group come best first, and the word moves all
    // their ranks alike where their new group ranks by the same terms: once
    // the ceiling cuts one, it cuts the rest of its group.
    int cutGroup = -1;
    for (std::size_t i = 0; i < expanded; ++i) {
        const RecoveryPath& path = here[i];
        const int pathGroup = repairGroup(path.edits, path.mixedCorrections);
        if (pathGroup == cutGroup) continue;
        const int mixedCorrections = path.mixedCorrections + match.mixedCorrections;
        const int edits = path.edits + (multi ? 1 : 0);
        if (edits > 2 || mixedCorrections > 1 || (edits > 0 && mixedCorrections > 0)) continue;
        const int group = repairGroup(edits, mixedCorrections);
        // The rank the path takes with a word score of `added`: better for a
        // better score, so a ceiling on the score bounds the rank.
        const auto rankWith = [&](double added) {
            double score = path.score + added - match.mixedPenalty;
            if (multi) score -= call.correctionPenalty;
            return PathRank{path.corrections + (match.isCorrection && !multi ? 1 : 0),
                            path.reading.size() + entry.syllables.size(), score,
                            path.literalScore + (score - path.score) + penalty - sources_.wordPenalty,
                            path.abbreviationCost + kUntypedLetterCharge * untyped};
        };
        // Most grown paths fall to the pruning: skip scoring those that
        // cannot pass it even at the best score the word may get.
        if (ceiling && there.surelyCut(group, rankWith(*ceiling), call.ranking)) {
            if (ranksByTheSameTerms(pathGroup, group, call.ranking)) cutGroup = pathGroup;
            continue;
        }
        const PathRank rank = rankWith(wordScore(call, offset, i, entry, key));
        if (there.surelyCut(group, rank, call.ranking)) continue;

        RecoveryPath& next = there.add({&path, &entry.syllables, entry.text},
                                       fnv1a(entry.text, call.textHashes[at][i]));
        next.score = rank.score;
        next.corrections = rank.corrections;
        next.repeatedKeys = path.repeatedKeys;
        next.edits = edits;
        next.mixedCorrections = mixedCorrections;
        next.abbreviationCost = rank.abbreviationCost;
        next.literalScore = rank.literalScore;
        there.noteAdded(call.ranking);
    }
}

std::vector<MacOSPinyinCandidate> RecoverySearch::results(Call& call) const {
    using Kind = MacOSPinyinCandidate::Kind;
    const int n = call.n;
    std::vector<RecoveryPath> complete;
    for (const RecoveryPath& path : call.now.offsets[static_cast<std::size_t>(n)].paths) {
        if (path.corrections == 0) complete.push_back(path);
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
