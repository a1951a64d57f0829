// The words and weights of the lexicon database, for pseudo-counts when no corpus is given.
//
// Input format: the engine's SQLite lexicon, table
// entries(pinyin, syllable_lengths, word, weight); only `word` (UTF-8 text)
// and `weight` (a number; NULL reads as 0) are used. A word listed under
// several readings is read once per row, as the engine sees it.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace orvane::tools {

// Calls `onWord` for every row in storage order. Throws std::runtime_error
// with SQLite's message when the file cannot be opened read-only or the
// table cannot be read.
void forEachLexiconWord(const std::filesystem::path& database,
                        const std::function<void(std::string_view word, double weight)>& onWord);

}  // namespace orvane::tools
