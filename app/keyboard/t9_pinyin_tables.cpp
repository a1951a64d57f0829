// The nine-key engine's table bundle over the built-in pinyin tables.
#include "app/keyboard/t9_pinyin_tables.h"

#include "app/pinyin_candidate_table.h"
#include "app/pinyin_tables.h"

namespace orvane::app {

T9PinyinTables builtInT9PinyinTables() {
    return T9PinyinTables{
        .syllables = pinyinSyllables(),
        .candidateRows = pinyinCandidateTable(),
        .candidates = pinyinCandidates,
        .prefixPhraseRows = pinyinPrefixPhraseTable(),
        .prefixPhrases = pinyinPrefixPhrases,
        .initialsPhraseRows = pinyinInitialsPhraseTable(),
        .keypadDigit = t9KeypadDigit,
    };
}

}  // namespace orvane::app
