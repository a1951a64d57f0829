// The raw columns of one lexicon or index row, before they become an Entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace orvane::engine {

// Views into the statement's current row: valid only during the visit. An
// absent column was NULL.
struct LexiconRow {
    std::optional<std::string_view> pinyin;           // the reading, TEXT
    std::optional<std::string_view> syllableLengths;  // one byte per syllable, BLOB
    std::optional<std::string_view> word;             // TEXT
    std::int64_t weight = 0;                          // INTEGER
};

using LexiconRowVisitor = std::function<void(const LexiconRow&)>;

// Asked before every step of a row loop: false ends the loop as done (the
// caller has read enough rows).
using RowLoopCondition = std::function<bool()>;

// How a row loop ended.
enum class RowLoopEnd {
    done,         // every row was visited
    cancelled,    // the probe answered true before a row, or SQLite was interrupted
    failed,       // the statement did not prepare or a step failed
};

}  // namespace orvane::engine
