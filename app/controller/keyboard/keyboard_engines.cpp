// The built-in bundle of keyboard tables and engines.
#include "app/controller/keyboard/keyboard_engines.h"

#include "app/keyboard/wubi_core_lexicon.h"
#include "app/pinyin_tables.h"

namespace orvane::app::controller {

// Wires the library's constant tables and lookup functions into the bundle that the candidate
// lists read. The pinyin and English lookups are stored as callables, and the nine-key engine is
// built from a table set of its own.
PinyinCandidateTables builtInPinyinCandidateTables() {
    return {
        .syllables = pinyinSyllables(),
        .commonWordRows = commonPinyinWordTable(),
        .commonWords = commonPinyinWords,
        .candidates = pinyinCandidates,
        .prefixPhrases = pinyinPrefixPhrases,
        .initialsPhrases = pinyinInitialsPhrases,
        .englishPrefixWords = englishPrefixWords,
    };
}

// Keeps the predictions pointer as given, so its owner must keep it alive while the bundle is
// used.
KeyboardEngines builtInKeyboardEngines(PinyinPredictionLexicon* predictions) {
    return {
        .tables = builtInPinyinCandidateTables(),
        .t9 = T9PinyinEngine(builtInT9PinyinTables()),
        .wubiCandidates = getCoreWubiCandidates,
        .predictions = predictions,
    };
}

}  // namespace orvane::app::controller
