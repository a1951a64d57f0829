// What the nine-key engine reads of the built-in pinyin tables, as one bundle
// of views and lookups, so that tests hand it small fixture tables.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "app/pinyin_candidate_row.h"

namespace orvane::app {

// Every view points into data that outlives the engine built from it (the
// library's constant tables, or a test's fixture). Lookups answer the value
// list of an exact key, or an empty list when the key is absent.
struct T9PinyinTables {
    using Lookup = std::function<std::span<const std::string_view>(std::string_view key)>;

    // The syllable list, longest first, in table order.
    std::span<const std::string_view> syllables;
    // The character table: rows in table order and its exact lookup.
    std::span<const PinyinCandidateRow> candidateRows;
    Lookup candidates;
    // The prefix-phrase table: rows in table order and its exact lookup.
    std::span<const PinyinCandidateRow> prefixPhraseRows;
    Lookup prefixPhrases;
    // The initials-phrase table: only its keys are read, in table order.
    std::span<const PinyinCandidateRow> initialsPhraseRows;
    // The letter-digit table: a one-letter key to its one-digit text; empty
    // for anything that is not one of its keys.
    std::function<std::string_view(std::string_view letter)> keypadDigit;
};

}  // namespace orvane::app
