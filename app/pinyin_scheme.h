// The input method's pinyin schemes: their ids and display names.
#pragma once

#include <array>
#include <string_view>

namespace orvane::app {

struct PinyinScheme {
    std::string_view id;
    std::string_view label;
};

// In menu order; the first one is what any unknown id counts as.
inline constexpr std::array<PinyinScheme, 4> kPinyinSchemes = {{
    {"full_pinyin", "全拼"},
    {"double_pinyin_flypy", "小鹤双拼"},
    {"double_pinyin_natural", "自然码双拼"},
    {"double_pinyin_microsoft", "微软双拼"},
}};

// The scheme with this id; "full_pinyin" for any other text.
const PinyinScheme& pinyinSchemeFor(std::string_view id);

}  // namespace orvane::app
