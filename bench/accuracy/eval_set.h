// The development evaluation set: reading it and choosing the sample.
//
// File format (tatoeba.tsv), UTF-8, one sentence per line:
//   sentence TAB pinyin LF
// The pinyin field holds one toneless syllable per Han character of the
// sentence, lower-case, "ü" written as "v", tokens separated by single
// spaces. Every other character of the sentence (punctuation, blanks) stands
// in the pinyin as itself, adjacent punctuation sometimes merged into one
// token ("。”") and a blank becoming an empty token ("shi   wo"). Sentences
// holding digits or Latin letters keep them in the pinyin as written ("Tom。").
// A line without exactly one tab is reported and left out; empty lines are
// skipped.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

struct EvalSentence {
    std::string text;
    std::string pinyin;
    std::size_t lineNumber = 0;  // 1-based, for messages and stable ties
};

struct EvalSetReading {
    std::vector<EvalSentence> sentences;
    std::vector<std::string> problems;  // "line N: ..." for each line left out
};

EvalSetReading readEvalSet(std::istream& in);

// Digits are any decimal digit (Unicode Nd, full-width ones too); Latin
// letters are letters of the Latin script, accented and full-width included.
bool hasDigitsOrLatinLetters(std::string_view text);

// The protocol's sample: sentences ordered by the MD5 of their text
// (lower-case hex, ascending; equal digests keep file order), those with digits
// or Latin letters skipped, then the first `count` of the rest (all of them
// when `count` is none).
std::vector<EvalSentence> selectSample(std::vector<EvalSentence> sentences, std::optional<std::size_t> count);

}  // namespace orvane::tools
