// One row of a built-in text table: a key and the texts it stands for.
#pragma once

#include <span>
#include <string_view>

namespace orvane::app {

// The shape in which the constant tables of app/pinyin_tables.h hand rows to
// their readers: rows in table order, each value list in the order its texts
// are offered. For the pinyin tables the key is a spelling (full, unfinished
// or initials); for the English table a prefix; for the keypad a letter.
// Views into constant data; nothing owns them.
struct PinyinCandidateRow {
    std::string_view spelling;
    std::span<const std::string_view> texts;
};

}  // namespace orvane::app
