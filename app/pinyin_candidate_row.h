// One row of a pinyin candidate table: a full spelling and what it stands for.
#pragma once

#include <span>
#include <string_view>

namespace orvane::app {

// The shape in which constant pinyin tables are handed to their readers: rows
// in table order (most common spellings first), each value list in the order
// its texts are offered. Views into constant data; nothing owns them.
struct PinyinCandidateRow {
    std::string_view spelling;
    std::span<const std::string_view> texts;
};

}  // namespace orvane::app
