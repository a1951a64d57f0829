// The one lookup routine: exact reading, reading prefix, or initials.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/exact_lookup_cache.h"
#include "macos/DizadUzazar/engine/lookup/pinned_words.h"
#include "macos/DizadUzazar/engine/store/reading_set.h"
#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

class LexiconDatabase;
class InitialsIndex;

enum class LookupMode {
    exact,     // readings equal to the input; cached; the limit is ignored
    prefix,    // readings whose last syllable the input ends inside
    initials,  // readings whose syllables start with the input's letters
};

// Supplementary vocabulary by reading, by initials key or by reading prefix.
using EntryMap = std::map<std::string, std::vector<Entry>>;

// Everything a lookup reads. The stores may be absent (not prepared yet);
// their lookups then answer empty lists.
struct LookupSources {
    const LexiconDatabase* lexicon = nullptr;
    const InitialsIndex* initials = nullptr;
    const VocabularyWeights& vocabularyWeights;
    const EntryMap& vocabularyExact;
    const EntryMap& vocabularyInitials;
    const EntryMap& vocabularyPrefixes;
    const LearnedCounts& learned;
    const SelectionHistory& selectionHistory;
    // Every reading an exact lookup can find; an exact lookup of anything
    // else answers empty at once, without a statement or a cache entry, and
    // single-edit corrections bind only the edits it may hold. Absent: every
    // lookup asks the store.
    const ReadingSet* readings = nullptr;
    // The exact lists of every syllable, taken at preparation: answered from
    // here rather than the store, and kept out of the capped cache. Absent
    // while they are being taken.
    const SyllableWords* syllableWords = nullptr;
};

// Thread rules: engine queue only (it writes the exact cache).
class LexiconLookup {
public:
    LexiconLookup(const LookupSources& sources, ExactLookupCache& exactCache)
        : sources_(sources), exactCache_(exactCache) {}

    // Never fails: a statement that does not prepare gives an empty list, an
    // unusable row is skipped, a failing step keeps the rows read so far. A
    // lookup cancelled at any point answers an empty list and caches nothing.
    // `limit` applies to the prefix and initials modes only (0: no rows from
    // the stores; negative: all).
    std::vector<Entry> entries(std::string_view input, LookupMode mode, std::int32_t limit,
                               const CancellationProbe& cancelled) const;

    // The exact mode without a copy: the cached list itself (never null; an
    // empty list when nothing matches or the lookup was cancelled).
    ExactLookupCache::Entries exactEntries(std::string_view reading, const CancellationProbe& cancelled) const;

    // The exact mode's entries whose text is `text`, in its order, each to
    // `visit` while its list lives: a syllable's pinned list is searched by
    // text instead of read through.
    void visitExactEntriesWithText(std::string_view reading, std::string_view text,
                                   const std::function<void(const Entry&)>& visit,
                                   const CancellationProbe& cancelled) const;

private:
    // Where a reading's exact list comes from: a pinned syllable's words, or
    // else the list itself (cached, read from the stores, or none).
    struct ExactSource {
        ExactLookupCache::Entries list;
        const PinnedWords* pinned = nullptr;
    };
    ExactSource exactSource(std::string_view reading, const CancellationProbe& cancelled) const;
    const PinnedWords* pinnedWords(std::string_view reading) const;
    // Whether the cache or a pinned list has words for the reading: never,
    // for a reading the set lacks, which is what lets the set be asked first.
    bool holdsWords(std::string_view reading) const;

    std::vector<Entry> storeRows(std::string_view input, LookupMode mode, std::int32_t limit,
                                 const std::vector<std::string>& preferred, const CancellationProbe& cancelled) const;
    void mergeVocabulary(std::string_view input, LookupMode mode, std::int32_t limit,
                         std::vector<Entry>& entries) const;

    const LookupSources& sources_;
    ExactLookupCache& exactCache_;
};

}  // namespace orvane::engine
