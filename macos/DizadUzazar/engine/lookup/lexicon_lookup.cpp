// Exact, prefix and initials lookups with the supplementary merge and the
// exact-lookup cache.
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {
namespace {

// Answers exact, prefix and initials lookups by reading store rows and merging in the
// supplementary vocabulary of the same mode. Prefix and initials results are built afresh on each
// call. Exact ones go through exactSource, which asks the reading set, the cache and the pinned
// syllables before it reads the store, then keeps the new list in one of the latter two.
// Cancellation is checked before the reading and again after the merge, so a half-read list is
// neither returned nor kept.
const EntryMap& vocabularyFor(const LookupSources& sources, LookupMode mode) {
    switch (mode) {
        case LookupMode::initials: return sources.vocabularyInitials;
        case LookupMode::prefix: return sources.vocabularyPrefixes;
        case LookupMode::exact: break;
    }
    return sources.vocabularyExact;
}

// Reading and text together, so one text under two readings stays two entries.
std::string readingWordKey(const Entry& entry) { return entry.pinyin + ":" + entry.text; }

}  // namespace

std::vector<Entry> LexiconLookup::entries(std::string_view input, LookupMode mode, std::int32_t limit,
                                          const CancellationProbe& cancelled) const {
    // Copies the shared list. Cancellation and empty input are handled in exactSource for this
    // mode.
    if (mode == LookupMode::exact) return *exactEntries(input, cancelled);
    if (cancelled() || input.empty()) return {};
    const std::vector<std::string> preferred = preferredWords(input, sources_.learned, sources_.selectionHistory);
    std::vector<Entry> found = storeRows(input, mode, limit, preferred, cancelled);
    mergeVocabulary(input, mode, limit, found);
    // A cancel during the row loop leaves a partial list that looks complete, so the probe is
    // asked again here.
    if (cancelled()) return {};
    return found;
}

ExactLookupCache::Entries LexiconLookup::exactEntries(std::string_view reading,
                                                      const CancellationProbe& cancelled) const {
    const ExactSource source = exactSource(reading, cancelled);
    // With a pinned source the list field is null, so pinned must be tested first.
    return source.pinned ? source.pinned->list() : source.list;
}

void LexiconLookup::visitExactEntriesWithText(std::string_view reading, std::string_view text,
                                              const std::function<void(const Entry&)>& visit,
                                              const CancellationProbe& cancelled) const {
    const ExactSource source = exactSource(reading, cancelled);
    if (source.pinned) {
        source.pinned->forEachWithText(text, visit);
        return;
    }
    // The local source shares ownership of the list, so a visit that starts another lookup and
    // empties the cache cannot free the entries being walked.
    for (const Entry& entry : *source.list) {
        if (entry.text == text) visit(entry);
    }
}

LexiconLookup::ExactSource LexiconLookup::exactSource(std::string_view reading,
                                                      const CancellationProbe& cancelled) const {
    if (cancelled() || reading.empty()) return {exactCache_.none()};
    // Most spans the lattice and span matching try are no reading at all:
    // turned away first, they cost neither search below, and they would fill
    // the capped cache with empty lists and push the real ones out.
    if (sources_.readings && !sources_.readings->mayHold(reading)) {
        // Vocabulary words are merged further down, so the set has to cover their readings too:
        // one built from store rows alone would hide them here.
        assert(!holdsWords(reading) && "the cache or a pinned list has words for a reading the set lacks");
        return {exactCache_.none()};
    }
    // A cached empty list is a hit as well, since find gives null only for a reading not held.
    if (auto cached = exactCache_.find(reading)) return {std::move(cached)};
    // A syllable's list is long (every character read so), and the scorer
    // and span matching ask for syllables the cache may have let go.
    if (const PinnedWords* pinned = pinnedWords(reading)) return {nullptr, pinned};
    // Limit 0 and no preferred words are harmless here, because the exact branch of storeRows uses
    // neither.
    std::vector<Entry> found = storeRows(reading, LookupMode::exact, 0, {}, cancelled);
    mergeVocabulary(reading, LookupMode::exact, 0, found);
    // Must come before both ways of keeping the list: a partial one, once kept, would answer later
    // lookups of this reading.
    if (cancelled()) return {exactCache_.none()};
    // A reading goes to the pins or to the capped cache, not both, so syllable lists take no room
    // among the 1024.
    if (sources_.syllableWords && sources_.syllableWords->pins(reading)) {
        return {nullptr, &sources_.syllableWords->pin(
                             reading, std::make_shared<const std::vector<Entry>>(std::move(found)))};
    }
    return {exactCache_.store(reading, std::move(found))};
}

const PinnedWords* LexiconLookup::pinnedWords(std::string_view reading) const {
    return sources_.syllableWords ? sources_.syllableWords->find(reading) : nullptr;
}

// Serves the assertion in exactSource. Empty lists do not count, as they agree with a reading the
// set lacks.
bool LexiconLookup::holdsWords(std::string_view reading) const {
    const auto cached = exactCache_.find(reading);
    const PinnedWords* pinned = pinnedWords(reading);
    return (cached && !cached->empty()) || (pinned && !pinned->list()->empty());
}

// A store that is absent contributes no rows, and the caller's vocabulary merge still runs on the
// empty list.
std::vector<Entry> LexiconLookup::storeRows(std::string_view input, LookupMode mode, std::int32_t limit,
                                            const std::vector<std::string>& preferred,
                                            const CancellationProbe& cancelled) const {
    std::vector<Entry> found;
    const auto append = [&](const LexiconRow& row) {
        if (auto entry = readEntry(row, sources_.vocabularyWeights)) found.push_back(std::move(*entry));
    };
    switch (mode) {
        case LookupMode::initials:
            if (sources_.initials) sources_.initials->visitRows(input, limit, preferred, append, cancelled);
            break;
        case LookupMode::prefix:
            if (sources_.lexicon) sources_.lexicon->visitPrefixRows(input, limit, preferred, append, cancelled);
            break;
        case LookupMode::exact:
            if (sources_.lexicon) sources_.lexicon->visitExactRows(input, append, cancelled);
            break;
    }
    return found;
}

void LexiconLookup::mergeVocabulary(std::string_view input, LookupMode mode, std::int32_t limit,
                                    std::vector<Entry>& entries) const {
    const EntryMap& vocabulary = vocabularyFor(sources_, mode);
    const auto extra = vocabulary.find(std::string(input));
    if (extra == vocabulary.end() || extra->second.empty()) return;  // the store's order stands, uncut

    std::set<std::string> seen;
    for (const Entry& entry : entries) seen.insert(readingWordKey(entry));
    for (const Entry& entry : extra->second) {
        // The store's entry wins over a vocabulary one with the same reading and text, whatever
        // their weights, and repeats within the vocabulary are dropped too.
        if (seen.insert(readingWordKey(entry)).second) entries.push_back(entry);
    }
    // UTF-8 byte order is Unicode scalar order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Heavier first, then by reading, then by text. This replaces the order the store gave,
        // but only when the vocabulary has words for the input.
        if (a.weight != b.weight) return a.weight > b.weight;
        if (a.pinyin != b.pinyin) return a.pinyin < b.pinyin;
        return a.text < b.text;
    });
    // Cut after sorting, so a vocabulary word can push out a store row: with limit 5, five rows
    // and two new words make seven, and the two that sort last go. A limit of 0 or below cuts
    // nothing here.
    if (mode != LookupMode::exact && limit > 0 && entries.size() > static_cast<std::size_t>(limit)) {
        entries.resize(static_cast<std::size_t>(limit));
    }
}

}  // namespace orvane::engine
