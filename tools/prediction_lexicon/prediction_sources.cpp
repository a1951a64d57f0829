// Counting which word follows which character.
#include "tools/prediction_lexicon/prediction_sources.h"

#include <algorithm>
#include <unordered_set>

#include "tools/corpus/han_runs.h"
#include "tools/pinyin_lexicon/corpus_word_counter.h"

namespace orvane::tools {

// Fills PredictionCounts by one of two routes: neighbouring words in split text, or lexicon words
// cut after their first character.
void countCorpusPredictions(const std::vector<BalancedSource>& sources, CorpusWordCounter& splitter,
                            PredictionCounts& counts) {
    for (const BalancedSource& source : sources) {
        forEachHanRun(source.text, [&](std::u32string_view run) {
            // Starts empty for each run, so a pair never reaches across a break in the Han text.
            std::u32string_view previous;
            splitter.forEachWordOfSplit(run, [&](std::u32string_view word, bool known) {
                if (known && !previous.empty()) counts.add(previous.back(), word, source.factor);
                previous = word;
            });
        });
    }
}

void countLexiconPredictions(const std::vector<WeightedWord>& words, PredictionCounts& counts) {
    std::unordered_set<std::u32string_view> known;
    // The set is complete before the second loop because a word's rest may stand later in the
    // list. Its views point into the entries of words.
    for (const WeightedWord& entry : words) known.insert(entry.word);
    for (const WeightedWord& entry : words) {
        const std::u32string_view word = entry.word;
        if (word.size() < 2 || !std::all_of(word.begin(), word.end(), isHanCharacter)) continue;
        const std::u32string_view rest = word.substr(1);
        // With 中国人 at weight 40 and 国人 also listed, 国人 gains 40 under 中.
        if (known.contains(rest)) counts.add(word.front(), rest, entry.weight);
    }
}

}  // namespace orvane::tools
