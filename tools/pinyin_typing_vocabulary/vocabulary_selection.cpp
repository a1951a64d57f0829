// Filters jieba's words down to the ones the vocabulary adds, spelt and weighed.
#include "tools/pinyin_typing_vocabulary/vocabulary_selection.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "tools/pinyin_lexicon/han_text.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"
#include "tools/pinyin_lexicon/reading_inference.h"
#include "tools/pinyin_lexicon/weight_scale.h"

namespace orvane::tools {
namespace {

// Sifts jieba's counted words down to those the lexicon lacks but can spell, and gives each a
// reading and a stored weight. Rows of the same word are added up first, so the rarity limit sees
// the total. Each distinct word then goes through a chain of tests that stops at the first
// failure, which lands it in exactly one report counter or in the kept list. The kept list is
// sorted at the end.
std::map<std::string, std::int64_t> summedCounts(const std::vector<CountRow>& rows) {
    std::map<std::string, std::int64_t> counts;
    for (const auto& row : rows) counts[row.word] += row.count;
    return counts;
}

bool allStandard(const std::vector<std::string>& syllables, const std::set<std::string>& standard) {
    return std::all_of(syllables.begin(), syllables.end(), [&standard](const std::string& syllable) {
        return standard.contains(syllable) && isValidSyllable(syllable);
    });
}

}  // namespace

Selection selectVocabulary(const std::vector<CountRow>& jieba, const LexiconKnowledge& lexicon,
                           const SelectionOptions& options) {
    const auto known = lexicon.knownReadings();
    const ReadingInference inference(known);
    WeightScale scale;
    scale.divisor = options.weightDivisor;
    // No model evidence caps these words: the lexicon's model floor only protects words
    // the model knows, and none of these are in the lexicon.
    scale.modelFloor = std::numeric_limits<double>::infinity();

    Selection selection;
    auto& report = selection.report;
    for (const auto& [word, count] : summedCounts(jieba)) {
        if (lexicon.hasWord(word)) {
            ++report.known;
        } else if (!isHanWord(word)) {
            ++report.notHan;
        } else if (count < options.smallestJiebaCount) {
            // With the default limit of 4, two rows of one word counting 2 each pass together,
            // while a single row of 3 ends here.
            ++report.tooRare;
        } else if (auto syllables = inference.infer(word); !syllables) {
            // The optional declared in this condition stays in scope for the branches below, which
            // is how the last one can move the syllables out.
            ++report.unspellable;
        } else if (!allStandard(*syllables, lexicon.standardSyllables())) {
            ++report.notStandard;
        } else {
            const WordEvidence evidence{std::nullopt, std::nullopt, count};
            selection.words.push_back({word, std::move(*syllables), scale.storedWeight(scale.occurrences(evidence, 1))});
        }
    }
    std::sort(selection.words.begin(), selection.words.end(), [](const VocabularyWord& a, const VocabularyWord& b) {
        // Joined letters come first, so readings typed alike are grouped: "xi an" and "xian" both
        // join to "xian", and the syllable lists then put "xi an" ahead.
        const auto aLetters = joinedLetters(a.syllables);
        const auto bLetters = joinedLetters(b.syllables);
        return std::tie(aLetters, a.syllables, a.word) < std::tie(bLetters, b.syllables, b.word);
    });
    report.kept = selection.words.size();
    return selection;
}

}  // namespace orvane::tools
