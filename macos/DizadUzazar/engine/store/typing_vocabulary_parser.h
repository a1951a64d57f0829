// Reads the text of "TypingVocabulary.tsv" into a TypingVocabulary, refusing any bad line.
//
// Format: UTF-8 text (the whole file must be valid UTF-8). Lines end at any newline
// character (LF, CR, CR LF, VT, FF, NEL, LS, PS); empty lines are skipped, and a line
// starting with "#" is a comment. Every other line is exactly three fields separated by
// tab characters, empty fields counting (a trailing tab makes a fourth field):
//
//   1  the word: one or more characters
//   2  its reading: syllables separated by spaces, runs of spaces allowed; one syllable
//      per character of the word (user-perceived characters), each one of the engine's
//      standard syllables (so never "m", "n" or "ng")
//   3  the weight: a decimal integer above 0; an optional leading "+" is accepted, no
//      blanks anywhere
//
// Nothing is trimmed. Example: 中国<TAB>zhong guo<TAB>120
//
// One bad line rejects the whole file; the messages name no line, by design, and are the
// ones the engine reports as its failure reason.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"

namespace orvane::engine {

struct TypingVocabularyError {
    enum class Kind {
        unreadable,      // the file exists but cannot be read; the message is the system's
        encoding,        // "补充词库编码无效"
        fields,          // "补充词库字段无效"
        reading,         // "补充词库读音无效"
    };
    Kind kind;
    std::string message;
};

// `standardSyllables` is the engine's syllable set; when it is empty every line with a
// reading is refused.
std::variant<TypingVocabulary, TypingVocabularyError> parseTypingVocabulary(
    std::string_view bytes, const std::set<std::string>& standardSyllables);

}  // namespace orvane::engine
