// Line checks and the atomic write of the typing vocabulary.
#include "tools/pinyin_typing_vocabulary/typing_vocabulary_writer.h"

#include "base/atomic_file.h"
#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {

// Turns selected words into the tab-separated vocabulary file and refuses the whole file if a
// single word would make a bad line. The writing function runs the line check over the complete
// list first, then builds the text in memory and hands it to one atomic write, so a bad word at
// the end of the list still leaves the disk untouched. The text builder checks nothing itself and
// depends on that order. Errors travel back as values, with none meaning success.
std::optional<std::string> vocabularyLineProblem(const VocabularyWord& word, const std::set<std::string>& standard) {
    // Han text also rules out the tabs, newlines and "#" that would break the line apart.
    if (!isHanWord(word.word)) return word.word + " is not Han text";
    if (word.weight <= 0) return word.word + " has a weight below 1";
    // Length is counted in code points, not bytes: 螓首蛾眉 is 12 bytes of UTF-8 but 4 code points, so
    // it needs 4 syllables.
    const auto points = codePoints(word.word);
    if (!points || points->size() != word.syllables.size())
        return word.word + " has " + std::to_string(word.syllables.size()) + " syllables for its characters";
    for (const auto& syllable : word.syllables)
        if (!standard.contains(syllable)) return word.word + " reads \"" + syllable + "\", not a standard syllable";
    return std::nullopt;
}

std::string typingVocabularyText(const std::vector<VocabularyWord>& words, const std::string& lexiconSha256) {
    std::string text = "# Typing vocabulary: word, syllables, weight; jieba words the lexicon lacks.\n";
    text += "# lexicon sha256=" + lexiconSha256 + "\n";
    for (const auto& word : words) {
        text += word.word;
        text += '\t';
        for (std::size_t i = 0; i < word.syllables.size(); ++i) {
            if (i > 0) text += ' ';
            text += word.syllables[i];
        }
        text += '\t';
        text += std::to_string(word.weight);
        text += '\n';
    }
    return text;
}

std::optional<VocabularyWriteError> writeTypingVocabulary(const std::vector<VocabularyWord>& words,
                                                          const std::set<std::string>& standard,
                                                          const std::string& lexiconSha256,
                                                          const std::filesystem::path& path) {
    // Caught up front because an empty set would otherwise blame the first word's syllable, or let
    // an empty word list through.
    if (standard.empty()) return VocabularyWriteError{"the lexicon has no standard syllables"};
    for (const auto& word : words)
        if (auto problem = vocabularyLineProblem(word, standard)) return VocabularyWriteError{*problem};
    if (auto error = base::writeFileAtomically(path, typingVocabularyText(words, lexiconSha256)))
        return VocabularyWriteError{"cannot write " + path.string() + ": " + error->message};
    return std::nullopt;
}

}  // namespace orvane::tools
