// What the in-app keyboard's candidate lists read: the built-in pinyin and
// English tables, the nine-key engine, the five-stroke table and the
// next-word predictions, as one bundle so tests can hand in small ones.
#pragma once

#include "app/keyboard/t9_pinyin_engine.h"
#include "app/pinyin_candidate_row.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app {
class PinyinPredictionLexicon;
}

namespace orvane::app::controller {

// Every view points into data that outlives the bundle. Lookups answer the
// value list of an exact key, or an empty list when the key is absent.
struct PinyinCandidateTables {
    using Lookup = std::function<std::span<const std::string_view>(std::string_view key)>;

    std::span<const std::string_view> syllables;  // longest first, then alphabetical
    std::span<const PinyinCandidateRow> commonWordRows;  // in the table's own order
    Lookup commonWords;
    Lookup candidates;
    Lookup prefixPhrases;
    Lookup initialsPhrases;
    Lookup englishPrefixWords;  // keyed by lower-case prefixes
};

// The library's constant tables (app/pinyin_tables.h).
PinyinCandidateTables builtInPinyinCandidateTables();

struct KeyboardEngines {
    PinyinCandidateTables tables;
    T9PinyinEngine t9;
    std::function<std::vector<std::string>(std::string_view code)> wubiCandidates;
    // Not owned; none offers no predictions and has nothing to prewarm.
    PinyinPredictionLexicon* predictions = nullptr;
};

// The constant tables, the nine-key engine over them, the core five-stroke
// table and the given predictions.
KeyboardEngines builtInKeyboardEngines(PinyinPredictionLexicon* predictions);

}  // namespace orvane::app::controller
