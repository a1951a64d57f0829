// Writes "TypingVocabulary.tsv", checking every line against the rules the engine loads by.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/pinyin_typing_vocabulary/vocabulary_selection.h"

namespace orvane::tools {

// Format of TypingVocabulary.tsv as written here: UTF-8, lines ending in a line feed.
// Comment lines start with "#": the first says what the file is, the second names the
// lexicon it was built against ("# lexicon sha256=<hex>"). Every other line is
//   word TAB syllables separated by one space TAB weight
// for example 螓首蛾眉<TAB>qin shou e mei<TAB>111: the word is Han text, one syllable per
// character, each one of the lexicon's standard syllables; the weight a decimal integer
// above 0 with no sign. The engine refuses to start on a single line that breaks these
// rules, so the writer refuses to write such a line.

struct VocabularyWriteError {
    std::string message;
};

// Why the word could not be a line of the file, or none when it can.
std::optional<std::string> vocabularyLineProblem(const VocabularyWord& word, const std::set<std::string>& standard);

// The whole file's text. Expects words that pass vocabularyLineProblem.
std::string typingVocabularyText(const std::vector<VocabularyWord>& words, const std::string& lexiconSha256);

// Checks every word, then writes the file atomically; on any problem nothing is written
// and the existing file stays.
std::optional<VocabularyWriteError> writeTypingVocabulary(const std::vector<VocabularyWord>& words,
                                                          const std::set<std::string>& standard,
                                                          const std::string& lexiconSha256,
                                                          const std::filesystem::path& path);

}  // namespace orvane::tools
