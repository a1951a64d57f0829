// Exact, prefix and initials lookups with the supplementary merge and the
// exact-lookup cache.
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"

#include <algorithm>
#include <set>

#include "macos/DizadUzazar/engine/store/initials_index.h"
#include "macos/DizadUzazar/engine/store/lexicon_database.h"

namespace orvane::engine {
namespace {

const EntryMap& vocabularyFor(const LookupSources& sources, LookupMode mode) {
    switch (mode) {
        case LookupMode::initials: return sources.vocabularyInitials;
        case LookupMode::prefix: return sources.vocabularyPrefixes;
        case LookupMode::exact: break;
    }
    return sources.vocabularyExact;
}

std::string readingWordKey(const Entry& entry) { return entry.pinyin + ":" + entry.text; }

// Most exact lookups of a keystroke find nothing: they share one empty list,
// which nobody can change, rather than each making its own.
const ExactLookupCache::Entries& noEntries() {
    static const ExactLookupCache::Entries empty = std::make_shared<const std::vector<Entry>>();
    return empty;
}

}  // namespace

std::vector<Entry> LexiconLookup::entries(std::string_view input, LookupMode mode, std::int32_t limit,
                                          const CancellationProbe& cancelled) const {
    if (mode == LookupMode::exact) return *exactEntries(input, cancelled);
    if (cancelled() || input.empty()) return {};
    const std::vector<std::string> preferred = preferredWords(input, sources_.learned, sources_.selectionHistory);
    std::vector<Entry> found = storeRows(input, mode, limit, preferred, cancelled);
    mergeVocabulary(input, mode, limit, found);
    if (cancelled()) return {};
    return found;
}

ExactLookupCache::Entries LexiconLookup::exactEntries(std::string_view reading,
                                                      const CancellationProbe& cancelled) const {
    if (cancelled() || reading.empty()) return noEntries();
    // Most spans the lattice and span matching try are no reading at all:
    // turned away first, they cost neither search below, and they would fill
    // the capped cache with empty lists and push the real ones out. Neither
    // the cache nor the pinned lists hold words for a reading the set lacks.
    if (sources_.readings && !sources_.readings->mayHold(reading)) return noEntries();
    if (auto cached = exactCache_.find(reading)) return cached;
    // A syllable's list is long (every character read so), and the scorer
    // and span matching ask for syllables the cache may have let go.
    if (sources_.syllableWords) {
        if (const auto pinned = sources_.syllableWords->find(reading); pinned != sources_.syllableWords->end()) {
            return pinned->second.list();
        }
    }
    std::vector<Entry> found = storeRows(reading, LookupMode::exact, 0, {}, cancelled);
    mergeVocabulary(reading, LookupMode::exact, 0, found);
    if (cancelled()) return noEntries();
    return exactCache_.store(reading, std::move(found));
}

void LexiconLookup::visitExactEntriesWithText(std::string_view reading, std::string_view text,
                                              const std::function<void(const Entry&)>& visit,
                                              const CancellationProbe& cancelled) const {
    // The list exactEntries would answer with, in the same order of sources.
    if (cancelled() || reading.empty()) return;
    if (sources_.readings && !sources_.readings->mayHold(reading)) return;
    const auto visitMatching = [&](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            if (entry.text == text) visit(entry);
        }
    };
    if (const auto cached = exactCache_.find(reading)) return visitMatching(*cached);
    if (sources_.syllableWords) {
        if (const auto pinned = sources_.syllableWords->find(reading); pinned != sources_.syllableWords->end()) {
            return pinned->second.forEachWithText(text, visit);
        }
    }
    visitMatching(*exactEntries(reading, cancelled));
}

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
        if (seen.insert(readingWordKey(entry)).second) entries.push_back(entry);
    }
    // UTF-8 byte order is Unicode scalar order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        if (a.pinyin != b.pinyin) return a.pinyin < b.pinyin;
        return a.text < b.text;
    });
    if (mode != LookupMode::exact && limit > 0 && entries.size() > static_cast<std::size_t>(limit)) {
        entries.resize(static_cast<std::size_t>(limit));
    }
}

}  // namespace orvane::engine
