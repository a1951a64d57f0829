// The letter code a phrase gets when the user gives it none: one letter per
// Latin letter or Chinese character.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/pinyin_candidate_row.h"

namespace orvane::app {

// Built once from a pinyin candidate table (the built-in one in production).
// A character takes the spelling of the first row, in table order, that lists
// it alone as a value; its code letter is that spelling's first letter.
//
// Thread use: immutable after construction; any thread.
class AutomaticPhraseCoder {
public:
    static constexpr std::size_t kMaxLetters = 20;

    explicit AutomaticPhraseCoder(std::span<const PinyinCandidateRow> rows);

    // Latin letters lower-cased, characters the table lists alone replaced
    // by their first spelling letter, everything else (digits, punctuation,
    // unknown characters) dropped; at most 20 letters. "好的" gives "hd".
    std::string code(std::string_view text) const;

    // The spelling chosen for one code point, empty when none.
    std::string_view spellingOf(char32_t codePoint) const;

private:
    std::unordered_map<char32_t, std::string> spellings_;
};

}  // namespace orvane::app
