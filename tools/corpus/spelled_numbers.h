// Numbers written in digits, spelt the way pinyin typists write them in characters.
#pragma once

#include <string>
#include <string_view>

namespace orvane::tools {

// Rewrites the digit numbers of `text` in Chinese characters, so the counts learn the
// characters users get when they type a number's pinyin (er ling yi wu nian):
//   - four or two digits before 年, digit by digit: 2015年 -> 二零一五年;
//   - other whole numbers below 10^9 without a leading zero, as counted: 35 -> 三十五,
//     2008 -> 两千零八, 120000 -> 十二万;
//   - a decimal fraction: 3.5 -> 三点五; a percentage: 35% -> 百分之三十五.
// Codes, phone numbers and other digit strings (a leading zero, ten digits or more)
// stay as they are, as does every other character.
std::u32string spellNumbers(std::u32string_view text);

}  // namespace orvane::tools
