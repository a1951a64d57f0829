// The built-in pinyin tables: constant data of the application library, with
// no loading step and no failure path. Generated during the build by
// tools/pinyin_tables/generate_pinyin_tables.py from public word lists and the
// rows the product fixes itself (tools/pinyin_tables/given_rows.txt).
//
// Three kinds of access and nothing else: iteration in table order (the
// spans), exact lookup by key (hashed, constant time, allocating nothing;
// empty when the key is absent) and membership of the syllable lists. Every
// result is a view into constant data that lives as long as the process.
//
// Common to every pinyin key: letters a-z only, ü written v (so no key begins
// with v), tones not written; no key twice; each value list holds 1 to 8
// distinct non-empty texts, best first.
#pragma once

#include <span>
#include <string_view>

#include "app/constant_key_index.h"
#include "app/pinyin_candidate_row.h"
#include "app/pinyin_candidate_table.h"

namespace orvane::app {

// 415 syllables, longest first and alphabetical within one length, so that
// segmentation tries long syllables before short ones.
std::span<const std::string_view> pinyinSyllables();
bool isPinyinSyllable(std::string_view syllable);

// 418 syllables in alphabetical order, the public-lexicon check: the list
// above less hm, lue and nue, plus biang, cei, lve, nun, nve and rua.
std::span<const std::string_view> validPinyinSyllables();
bool isValidPinyinSyllable(std::string_view syllable);

// 9000 unfinished spellings (2-10 letters, alphabetical) to words whose full
// spelling starts with the key and is longer than it.
std::span<const PinyinCandidateRow> pinyinPrefixPhraseTable();
std::span<const std::string_view> pinyinPrefixPhrases(std::string_view prefix);

// 10578 keys of 2-4 letters (alphabetical), the first letter of each
// syllable, to words of exactly that many characters.
std::span<const PinyinCandidateRow> pinyinInitialsPhraseTable();
std::span<const std::string_view> pinyinInitialsPhrases(std::string_view initials);

// 91 common spellings in their own (not alphabetical) order, consulted before
// the large tables; at most 4 texts a key.
std::span<const PinyinCandidateRow> commonPinyinWordTable();
std::span<const std::string_view> commonPinyinWords(std::string_view spelling);

// 12000 lower-case English prefixes of 1-10 letters (alphabetical) to up to 8
// lower-case words starting with the key, most common first; the key itself
// is listed when it is a word.
std::span<const PinyinCandidateRow> englishPrefixWordTable();
std::span<const std::string_view> englishPrefixWords(std::string_view prefix);

// The 26 letters a-z, each with its one-digit text on the telephone keypad
// (ITU E.161 groups).
std::span<const PinyinCandidateRow> t9KeypadDigits();
// The digit of one lower-case letter; empty for anything else.
std::string_view t9KeypadDigit(std::string_view letter);

}  // namespace orvane::app
