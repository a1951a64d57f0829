// Error-tolerant span matching and whole-input corrections.
#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/algo/syllable_ends.h"
#include "macos/DizadUzazar/engine/algo/typing_edits.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {
namespace {

// Builds the key from the letters and the boundaries inside them: "xian" with boundaries {2, 5}
// gives "xian:2". The set ascends, so the first boundary at or past the end stops the loop.
// Leaving those out lets inputs that differ only beyond the kept letters share an answer.
std::string spanCacheKey(std::string_view kept, const std::set<int>& boundaries) {
    std::string key(kept);
    key += ':';
    bool first = true;
    for (const int boundary : boundaries) {
        if (boundary >= static_cast<int>(kept.size())) break;
        if (!first) key += ',';
        key += std::to_string(boundary);
        first = false;
    }
    return key;
}

// Each boundary of the span has to fall on a syllable end of the entry; a span without boundaries
// fits every entry.
bool fits(const Span& span, const std::set<int>& ends) {
    return std::all_of(span.boundaries.begin(), span.boundaries.end(),
                       [&](int boundary) { return ends.contains(boundary); });
}

// Heaviest first, then by word; at most `perConsumed` for each consumed length.
std::vector<ReadingMatch> ranked(std::vector<ReadingMatch> matches, std::size_t perConsumed) {
    // Stability matters: matches equal in weight and text stay in arrival order, which the merge
    // in sharedCorrectedSpans reproduces by comparing reading and consumed length.
    std::stable_sort(matches.begin(), matches.end(), [](const ReadingMatch& a, const ReadingMatch& b) {
        if (a.entry.weight != b.entry.weight) return a.entry.weight > b.entry.weight;
        return a.entry.text < b.entry.text;
    });
    std::map<int, std::size_t> counts;
    std::vector<ReadingMatch> kept;
    for (ReadingMatch& match : matches) {
        // The list is already sorted, so the count for a consumed length runs out on its lightest
        // matches.
        if (++counts[match.consumed] <= perConsumed) kept.push_back(std::move(match));
    }
    return kept;
}

}  // namespace

// Answers from two levels of cache: first the whole kept input, then each span length on its own,
// with spanMatches filling the gaps. Input past kLongestInput is cut rather than refused. Every
// cancelled path returns an empty list before the store that would follow, so a result cut short
// is never remembered as the answer.
CorrectionSpanCache::Matches TypingCorrections::sharedCorrectedSpans(std::string_view input,
                                                                   const std::set<int>& boundaries,
                                                                   const CancellationProbe& cancelled) const {
    const auto none = [] { return std::make_shared<const std::vector<ReadingMatch>>(); };
    const std::string_view kept = input.substr(0, std::min(input.size(), kLongestInput));
    if (kept.size() < kShortestSpan || cancelled()) return none();
    const std::string cacheKey = spanCacheKey(kept, boundaries);
    if (CorrectionSpanCache::Matches cached = spanCache_.find(cacheKey)) return cached;
    // This empty answer is not cached, so a later call with a lexicon present still does the
    // matching.
    if (!sources_.lexicon) return none();

    // Each span length gives its own matches (the key holds the length), so
    // the lengths are matched apart and merged. The rows of one length arrive
    // by reading and word and its spans by kind of edit; the merged order
    // below is that arrival order under the ranking's stable sort.
    std::vector<CorrectionSpanCache::Matches> lists;
    std::vector<const ReadingMatch*> merged;
    // When a letter is appended, the shorter lengths keep their keys as long as the boundaries
    // inside them are unchanged, so only the new length has to be matched.
    for (std::size_t length = kShortestSpan; length <= kept.size(); ++length) {
        if (cancelled()) return none();
        const std::string_view span = kept.substr(0, length);
        const std::string lengthKey = spanCacheKey(span, boundaries);
        CorrectionSpanCache::Matches matches = spanCache_.findSpan(lengthKey);
        if (matches == nullptr) {
            std::optional<std::vector<ReadingMatch>> fresh = spanMatches(span, boundaries, cancelled);
            // No value means cancelled. An empty list is a real result and is cached like any
            // other, which spares repeating a lookup that finds nothing.
            if (!fresh) return none();
            matches = std::make_shared<const std::vector<ReadingMatch>>(std::move(*fresh));
            spanCache_.storeSpan(lengthKey, matches);
        }
        // The pointers lead into the vector the shared pointer owns, so moving that pointer into
        // `lists` leaves them valid, even if the cache drops its own copy.
        for (const ReadingMatch& match : *matches) merged.push_back(&match);
        lists.push_back(std::move(matches));  // keeps the pointed-to matches alive
    }
    // Pointers are sorted rather than matches, so each match is copied once,
    // into the answer.
    std::stable_sort(merged.begin(), merged.end(), [](const ReadingMatch* a, const ReadingMatch* b) {
        if (a->entry.weight != b->entry.weight) return a->entry.weight > b->entry.weight;
        if (a->entry.text != b->entry.text) return a->entry.text < b->entry.text;
        if (a->entry.pinyin != b->entry.pinyin) return a->entry.pinyin < b->entry.pinyin;
        return a->consumed < b->consumed;
    });
    if (cancelled()) return none();
    std::vector<ReadingMatch> answer;
    answer.reserve(merged.size());
    for (const ReadingMatch* match : merged) answer.push_back(*match);
    auto shared = std::make_shared<const std::vector<ReadingMatch>>(std::move(answer));
    spanCache_.store(cacheKey, shared);
    return shared;
}

// Generates the edited readings of one span, fetches their lexicon rows in batches and keeps the
// entries whose syllables agree with the boundaries. Returns no value when cancelled, so the
// caller can tell that from finding nothing.
std::optional<std::vector<ReadingMatch>> TypingCorrections::spanMatches(std::string_view span,
                                                                        const std::set<int>& boundaries,
                                                                        const CancellationProbe& cancelled) const {
    std::set<int> spanBoundaries;
    for (const int boundary : boundaries) {
        // A boundary at the span's very end is dropped too: for a span of 4 letters, 3 stays and 4
        // goes. spanCacheKey cuts at the same point, so the key covers all the boundaries used
        // here.
        if (boundary < static_cast<int>(span.size())) spanBoundaries.insert(boundary);
    }
    SpanTable table;
    if (readings_ != nullptr) {
        addSpanEdits(
            span, spanBoundaries, table, [&](std::string_view edited) { return readings_->mayHold(edited); },
            readings_->reachIn(span));
    } else {
        addSpanEdits(span, spanBoundaries, table);
    }

    std::vector<ReadingMatch> matches;
    std::set<std::string> seen;
    const auto visit = [&](const LexiconRow& row) {
        auto entry = readEntry(row, sources_.vocabularyWeights);
        // Entries of a single syllable are never offered as span corrections.
        if (!entry || entry->syllables.size() < 2) return;
        const auto spans = table.find(entry->pinyin);
        if (spans == table.end()) return;
        const std::set<int> ends = syllableEnds(entry->syllables);
        // Several edits can lead to the same reading. The first span that fits supplies the
        // consumed length, and the break ignores the rest; `seen` keeps a repeated reading and
        // word from being added twice.
        for (const Span& candidate : spans->second) {
            if (!fits(candidate, ends)) continue;
            if (seen.insert(entry->pinyin + ":" + entry->text).second) {
                matches.push_back(ReadingMatch{*entry, candidate.consumed, true, 0, 0});
            }
            break;
        }
    };
    std::vector<std::string> batch;
    batch.reserve(LexiconDatabase::kMostBoundReadings);
    const auto flush = [&] {
        sources_.lexicon->visitCorrectionSpanRows(batch, visit, cancelled);
        batch.clear();
    };
    // Ascending; with the readings, the table holds only the edits they may hold.
    for (const auto& [edited, spans] : table) {
        // Cancellation is polled only when a batch is about to start, not for every reading. The
        // check after the last flush catches a visit that was interrupted and may have delivered
        // only some rows.
        if (batch.empty() && cancelled()) return std::nullopt;
        batch.push_back(edited);
        if (batch.size() == LexiconDatabase::kMostBoundReadings) flush();
    }
    if (!batch.empty()) flush();
    if (cancelled()) return std::nullopt;
    return ranked(std::move(matches), kMatchesPerConsumed);
}

// Looks up the whole input with one typing edit applied, passing the user's earlier choices for
// that input along with the query. Input longer than kLongestInput gets no answer here, whereas
// sharedCorrectedSpans cuts it.
std::vector<Entry> TypingCorrections::corrections(std::string_view input, int limit,
                                                  const CancellationProbe& cancelled) const {
    if (input.empty() || input.size() > kLongestInput || cancelled() || !sources_.lexicon) return {};
    // Most edits are no reading at all; binding only those the lexicon may
    // hold finds the same rows with a fraction of the index probes.
    const std::vector<std::string> readings = singleTypingEdits(input, [&](std::string_view edited) {
        // Without a reading set every edit is kept, which costs more probes but loses no rows.
        return sources_.readings == nullptr || sources_.readings->mayHold(edited);
    });
    const std::vector<std::string> preferred = preferredWords(input, sources_.learned, sources_.selectionHistory);
    std::vector<Entry> found;
    sources_.lexicon->visitCorrectionRows(
        readings, limit, preferred,
        [&](const LexiconRow& row) {
            if (auto entry = readEntry(row, sources_.vocabularyWeights)) found.push_back(std::move(*entry));
        },
        cancelled);
    return found;
}

}  // namespace orvane::engine
