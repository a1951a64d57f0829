// The recovery walk over letter offsets, and what it carries over from the
// last keystroke's search.
#include "macos/DizadUzazar/engine/recovery/recovery_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "macos/DizadUzazar/engine/recovery/differing_lengths.h"
#include "macos/DizadUzazar/engine/recovery/gathered_paths.h"
#include "macos/DizadUzazar/engine/recovery/path_expander.h"
#include "macos/DizadUzazar/engine/recovery/recovered_sentences.h"
#include "macos/DizadUzazar/engine/recovery/recovery_shape.h"
#include "macos/DizadUzazar/engine/recovery/span_match_reader.h"
#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {

struct RecoverySearch::Call {
    Call(std::string_view input, const std::set<int>& boundaries, std::string_view context, const Options& options,
         const CancellationProbe& cancelled, const RecoverySources& sources)
        : input(input),
          boundaries(boundaries),
          context(context),
          options(options),
          cancelled(cancelled),
          shape(RecoveryShape::of(options)),
          n(static_cast<int>(input.size())),
          offsets(static_cast<std::size_t>(n) + 1),
          spans(sources, options, cancelled, now, before),
          expander(sources, shape, context, static_cast<std::size_t>(n) + 1) {}

    // How an offset of this search compares with the last search's.
    struct Comparison {
        bool unchanged = false;  // the finished list equals the last search's
        // The consumed lengths (bits) of its span matches that differ from
        // the last search's matches there.
        std::uint32_t changedLengths = 0;
    };

    std::string_view input;
    const std::set<int>& boundaries;
    std::string_view context;
    const Options& options;
    const CancellationProbe& cancelled;
    RecoveryShape shape;
    int n;
    // This search, kept for the next one as it is built.
    RecoveryCarry::Search now;
    // The last search; its lists are moved out as they are carried over.
    RecoveryCarry::Search before;
    std::vector<Comparison> offsets;
    std::vector<MacOSPinyinCandidate> frontWords;
    SpanMatchReader spans;
    PathExpander expander;
    // Each offset's paths are gathered in these same buffers in turn.
    GatheredPaths gathered;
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

}  // namespace

std::vector<MacOSPinyinCandidate> RecoverySearch::recover(std::string_view input, const std::set<int>& boundaries,
                                                          std::string_view context, const Options& options,
                                                          const CancellationProbe& cancelled) const {
    Call call(input, boundaries, context, options, cancelled, sources_);
    call.now.stamp = stampOf(call);
    call.now.offsets.resize(call.offsets.size());
    call.before = sources_.carry.take(call.now.stamp);
    // A letter's fallback depends on nothing the stamp leaves out, and there
    // are few letters: all of them go on to the next search.
    call.now.fallbacks = std::move(call.before.fallbacks);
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
    auto out = recoveredSentences(call.now.offsets[static_cast<std::size_t>(call.n)].paths, std::move(call.frontWords),
                                  call.n, options.results, call.shape.ranking);
    sources_.carry.keep(std::move(call.now));
    return out;
}

std::string RecoverySearch::stampOf(const Call& call) const {
    std::string stamp;
    // What the paths depend on: the results asked for only change how they
    // are ranked, and the word scores only whether the model scores them.
    stamp += static_cast<char>('0' + static_cast<int>(call.shape.ranking));
    stamp += static_cast<char>('0' + static_cast<int>(call.options.spanCorrections));
    stamp += static_cast<char>('0' + static_cast<int>(call.options.mixedCorrection));
    stamp += call.shape.usesModel() ? 'm' : 'l';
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
        call.offsets[at].unchanged = true;
    } else if (offset == 0) {
        here.push_back(RecoveryPath{});
    } else {
        gather(call, offset);
        // Pruning often brings a changed input back to the same list: the
        // offsets after it may then be carried over again.
        const auto& before = call.before.offsets;
        if (at < before.size() && here == before[at].paths) call.offsets[at].unchanged = true;
    }
}

bool RecoverySearch::builtAsBefore(const Call& call, int offset) const {
    const auto& before = call.before.offsets;
    if (static_cast<std::size_t>(offset) >= before.size()) return false;
    if (offset == 0) return true;
    for (int from = std::max(0, offset - SpanMatchReader::kLongestSpan); from < offset; ++from) {
        const auto at = static_cast<std::size_t>(from);
        if (!call.offsets[at].unchanged) return false;
        if (call.now.offsets[at].paths.empty()) continue;
        if (call.offsets[at].changedLengths & (std::uint32_t{1} << (offset - from))) return false;
        if (from == offset - 1 && call.now.offsets[at].skipsDoubledKey != before[at].skipsDoubledKey) return false;
    }
    return true;
}

void RecoverySearch::gather(Call& call, int offset) const {
    GatheredPaths& there = call.gathered;
    const RecoveryShape& shape = call.shape;
    there.restart(shape.groupCap);
    for (int from = std::max(0, offset - SpanMatchReader::kLongestSpan); from < offset; ++from) {
        const auto& source = call.now.offsets[static_cast<std::size_t>(from)];
        if (source.paths.empty()) continue;
        if (from == offset - 1 && source.skipsDoubledKey) {
            skipDoubledKey(call, from);
            there.prune(shape.ranking, shape.groupCap);
        }
        bool reached = false;
        for (const ReadingMatch& match : *source.matches) {
            if (match.consumed != offset - from) continue;
            call.expander.expand(from, source.paths, match, there);
            reached = true;
        }
        if (reached) there.prune(shape.ranking, shape.groupCap);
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
    here.matches = call.spans.matchesAt(input, call.boundaries, offset);
    if (offset == 0) call.frontWords = frontWordCandidates(*here.matches);
    const auto index = static_cast<std::size_t>(offset);
    if (call.offsets[index].unchanged && index < call.before.offsets.size()) {
        const RecoveryCarry::Matches& old = call.before.offsets[index].matches;
        if (!old) {
            call.offsets[index].changedLengths = ~std::uint32_t{0};
        } else if (old != here.matches) {
            call.offsets[index].changedLengths = differingLengths(*old, *here.matches);
        }
    }
}

void RecoverySearch::skipDoubledKey(Call& call, int from) const {
    for (const RecoveryPath& path : call.now.offsets[static_cast<std::size_t>(from)].paths) {
        if (path.corrections != 0 || path.repeatedKeys != 0) continue;
        RecoveryPath& copy = call.gathered.add({&path, nullptr, {}}, fnv1a(path.text));
        copyAllButTextAndReading(path, copy);
        copy.score -= kDoubledKeyPenalty;
        copy.literalScore -= kDoubledKeyPenalty;
        copy.repeatedKeys = 1;
    }
}

}  // namespace orvane::engine
