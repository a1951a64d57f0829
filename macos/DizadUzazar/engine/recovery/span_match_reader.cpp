// A span's matches for recovery, memoised by what each part of them reads.
#include "macos/DizadUzazar/engine/recovery/span_match_reader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "macos/DizadUzazar/engine/algo/syllable_ends.h"

namespace orvane::engine {
namespace {

// Collects the words that may begin at one offset, from several lookups whose results are appended
// in a fixed order. matchesAt cuts the span and its separators, then asks the memo; on a miss
// gatherSpanMatches runs the lookups, two of which, completions and corrected spans, have narrower
// memos of their own. Spans that differ can therefore still share part of the work. The fallback
// runs when the other lookups return nothing.
constexpr int kMixedLimit = 8;
constexpr std::size_t kExactPerLength = 8;
constexpr int kLongestCompletionPrefix = 6;
constexpr std::size_t kCompletionsKept = 8;
constexpr int kFallbackLimit = 90;
constexpr std::size_t kFallbackKept = 8;

RecoveryCarry::Matches shared(std::vector<ReadingMatch> matches) {
    return std::make_shared<const std::vector<ReadingMatch>>(std::move(matches));
}

// Keeps what `compute` answers for `key` in this search's memo, taken from
// the last search's when it holds the key.
template <typename Compute>
RecoveryCarry::Matches memoised(std::unordered_map<std::string, RecoveryCarry::Matches>& now,
                                const std::unordered_map<std::string, RecoveryCarry::Matches>& before,
                                std::string key, Compute&& compute) {
    // This search's memo comes first, then the last search's. A carried result is also entered in
    // the current memo, sharing the same vector, so it is there for the next search to carry over.
    if (const auto known = now.find(key); known != now.end()) return known->second;
    RecoveryCarry::Matches matches;
    if (const auto carried = before.find(key); carried != before.end()) {
        matches = carried->second;
    } else {
        matches = compute();
    }
    // The key is moved here and not earlier, because both lookups above still read it.
    now.emplace(std::move(key), matches);
    return matches;
}

}  // namespace

RecoveryCarry::Matches SpanMatchReader::matchesAt(std::string_view input, const std::set<int>& boundaries,
                                                  int offset) {
    // Near the end the span shrinks: with 30 letters, offset 2 reads 24 and offset 10 reads 20. An
    // offset past the end would make substr throw.
    const int length = std::min(kLongestSpan, static_cast<int>(input.size()) - offset);
    const std::string_view span = input.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    std::set<int> relative;
    std::string key(span);
    key += ':';
    for (const int boundary : boundaries) {
        // Separators at either edge of the span split nothing inside it and are dropped. With
        // offset 3, length 8 and boundaries 3, 5, 9 and 11, the key ends in ":2,6". The options
        // are not in the key, so a carried memo must come from a search with the same ones.
        if (boundary <= offset || boundary >= offset + length) continue;
        if (!relative.empty()) key += ',';
        relative.insert(boundary - offset);
        key += std::to_string(boundary - offset);
    }
    return memoised(now_.spans, before_.spans, std::move(key),
                    [&] { return shared(gatherSpanMatches(span, relative)); });
}

std::vector<ReadingMatch> SpanMatchReader::gatherSpanMatches(std::string_view span, const std::set<int>& relative) {
    const SyllableSets& syllables = sources_.syllables;
    std::vector<ReadingMatch> matches = sources_.mixed.mixedMatches(
        span, relative, {kMixedLimit, MixedCoverage::prefix, options_.mixedCorrection}, cancelled_);

    // Exact words of every front of the span that keep its separators at syllable ends.
    for (std::size_t length = 1; length <= span.size(); ++length) {
        // Holding the shared list keeps `found` and its entries alive through the loop below.
        const ExactLookupCache::Entries shared = sources_.lookup.exactEntries(span.substr(0, length), cancelled_);
        const std::vector<Entry>& found = *shared;
        // The cap applies before the filters, so a rejected word among the first eight is not
        // replaced by the ninth.
        const std::size_t kept = std::min(found.size(), kExactPerLength);
        for (std::size_t i = 0; i < kept; ++i) {
            const Entry& entry = found[i];
            if (entry.syllables.empty() || !syllables.codes.isStandard(entry.syllables.front())) continue;
            const std::set<int> ends = syllableEnds(entry.syllables);
            // Separators at or beyond the front's end don't count. With separators 2 and 5 and
            // length 5, just 2 must be a syllable end.
            const bool agrees = std::all_of(relative.begin(), relative.lower_bound(static_cast<int>(length)),
                                            [&](int boundary) { return ends.contains(boundary); });
            if (agrees) matches.push_back({entry, static_cast<int>(length), false, 0, 0});
        }
    }

    // One-syllable words of the longest syllable beginning at the front.
    const int limitLength = std::min({relative.empty() ? static_cast<int>(span.size()) : *relative.begin(),
                                      static_cast<int>(span.size()), kLongestCompletionPrefix});
    if (limitLength >= 1) {
        const RecoveryCarry::Matches begun = completions(span.substr(0, static_cast<std::size_t>(limitLength)));
        matches.insert(matches.end(), begun->begin(), begun->end());
    }

    if (options_.spanCorrections == RecoverySearchOptions::SpanCorrections::on) {
        const RecoveryCarry::Matches corrected = correctedSpans(span, relative);
        matches.insert(matches.end(), corrected->begin(), corrected->end());
    }

    // Nothing reads the span: let the search pass its first letter as a
    // corrected one-letter syllable rather than die here.
    if (matches.empty() && !span.empty()) matches = fallbackMatches(span.front());
    return matches;
}

RecoveryCarry::Matches SpanMatchReader::completions(std::string_view letters) {
    return memoised(now_.completions, before_.completions, std::string(letters),
                    [&] { return shared(gatherCompletions(letters)); });
}

std::vector<ReadingMatch> SpanMatchReader::gatherCompletions(std::string_view letters) const {
    const SyllableSets& syllables = sources_.syllables;
    std::vector<ReadingMatch> matches;
    // Tries the longest front first and stops at the first one that begins a syllable, even if
    // that yields no words. If "nix" begins none but "ni" does, the matches cover 2 letters.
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
        // Syllables sharing a prefix are adjacent in sorted order, so the walk starts at the first
        // and ends at the first that differs.
        for (auto syllable = syllables.standard.lower_bound(begun);
             syllable != syllables.standard.end() && syllable->starts_with(begun); ++syllable) {
            const ExactLookupCache::Entries& words =
                lists.emplace_back(sources_.lookup.exactEntries(*syllable, cancelled_));
            for (const Entry& entry : *words) {
                if (entry.syllables.size() != 1) continue;
                // With eight kept, a word that ties with the last is dropped too, as it would have
                // come ninth.
                if (completions.size() == kCompletionsKept && !before(&entry, completions.back())) continue;
                // After its equals, as a stable sort of the whole list would place it.
                completions.insert(std::upper_bound(completions.begin(), completions.end(), &entry, before), &entry);
                if (completions.size() > kCompletionsKept) completions.pop_back();
            }
        }
        // Entries are copied out here, before `lists` releases the words the pointers refer to.
        for (const Entry* entry : completions) matches.push_back(ReadingMatch{*entry, length, false, 0, 0});
        break;
    }
    return matches;
}

RecoveryCarry::Matches SpanMatchReader::correctedSpans(std::string_view span, const std::set<int>& relative) {
    // Corrections read at most the first twelve letters and the separators among them.
    const std::string_view read = span.substr(0, std::min(span.size(), TypingCorrections::kLongestInput));
    std::string key(read);
    key += ':';
    for (const int boundary : relative) {
        // The set is sorted, so the rest can be skipped. With twelve letters read, separators 3,
        // 12 and 15 leave "3," in the key, and longer spans with the same beginning share one
        // result.
        if (boundary >= static_cast<int>(read.size())) break;
        key += std::to_string(boundary);
        key += ',';
    }
    return memoised(now_.corrected, before_.corrected, std::move(key),
                    [&] { return sources_.corrections.sharedCorrectedSpans(span, relative, cancelled_); });
}

std::vector<ReadingMatch> SpanMatchReader::fallbackMatches(char letter) {
    auto& known = now_.fallbacks;
    // Looking in the current memo is enough, as the last search's fallbacks were moved there
    // beforehand.
    if (const auto found = known.find(letter); found != known.end()) return found->second;
    std::vector<ReadingMatch> matches;
    std::size_t kept = 0;
    for (Entry& entry : sources_.corrections.corrections(std::string(1, letter), kFallbackLimit, cancelled_)) {
        if (kept == kFallbackKept) break;
        // Keeps standard syllables that contain the typed letter. Skipped entries don't count
        // towards the eight, which is why far more are requested than kept.
        if (entry.pinyin.find(letter) == std::string::npos || !sources_.syllables.codes.isStandard(entry.pinyin)) {
            continue;
        }
        // Covers one letter, so the search moves on by a single offset.
        matches.push_back(ReadingMatch{std::move(entry), 1, true, 0, 0});
        ++kept;
    }
    return known.emplace(letter, std::move(matches)).first->second;
}

}  // namespace orvane::engine
