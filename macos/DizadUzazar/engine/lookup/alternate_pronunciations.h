// Words with a polyphonic character typed under its other reading.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/algo/character_reading_table.h"
#include "macos/DizadUzazar/engine/lookup/lexicon_lookup.h"
#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// For a split such as yin + hang, each syllable's characters (行) that have
// other readings (xing) give a changed split (yin + xing) whose words are
// kept when they hold that very character at that place. Thread rules:
// engine queue only (the exact lookups write their cache).
class AlternatePronunciations {
public:
    static constexpr int kMostLookups = 128;

    AlternatePronunciations(const LexiconLookup& lookup, const PinyinLexicon& spelling,
                            const CharacterReadingTable& characterReadings, const std::set<std::string>& standardSyllables)
        : lookup_(lookup), spelling_(spelling), characterReadings_(characterReadings),
          standardSyllables_(standardSyllables) {}

    // Each reading and word at most once, in the order found. Empty unless the
    // input has 4 to 24 letters; empty when cancelled at the start of a
    // syllable, the words so far when cancelled between readings.
    std::vector<Entry> find(std::string_view input, const std::set<int>& boundaries,
                            const CancellationProbe& cancelled) const;

private:
    const LexiconLookup& lookup_;
    const PinyinLexicon& spelling_;
    const CharacterReadingTable& characterReadings_;
    const std::set<std::string>& standardSyllables_;
};

}  // namespace orvane::engine
