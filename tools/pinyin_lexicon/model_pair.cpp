// Turning the language model's word pairs into phrase rows.
#include "tools/pinyin_lexicon/model_pair.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "tools/pinyin_lexicon/han_text.h"

namespace orvane::tools {
namespace {

// A pair that ends in a one-character word (衣服|是, 依托|的) is mostly a word and a
// particle; as a row it answers initials (ytd) ahead of the words typed that way. Left
// out, read news keeps nearly all of its gain (top-1 0.448 -> 0.4465), the spoken sample
// most of it (2407 -> 2398 segments), and initials no longer lose (abbreviations 362 ->
// 371 of 1500, against 369 without pairs).
bool endsInWord(const ModelPair& pair) {
    const auto characters = codePoints(pair.second);
    return characters && characters->size() >= 2;
}

}  // namespace

std::size_t addModelPairs(std::vector<LexiconRow>& rows, const std::vector<ModelPair>& pairs, double weightShare,
                          double weightDivisor) {
    const ReadingInference::KnownReadings known = knownReadingsOf(rows);
    const ReadingInference inference(known);
    const WeightScale scale{.divisor = weightDivisor};
    std::vector<LexiconRow> added;
    for (const ModelPair& pair : pairs) {
        if (!isHanWord(pair.first) || !isHanWord(pair.second) || !endsInWord(pair)) continue;
        std::string text = pair.first + pair.second;
        if (known.contains(text)) continue;  // spelt already, under some reading
        const auto syllables = inference.infer(text);
        if (!syllables) continue;
        const double perBillion = std::pow(10.0, pair.log10Probability) * 1e9;
        added.push_back(spelledRow(*syllables, std::move(text), scale.storedWeight(weightShare * perBillion)));
    }
    // Two pairs may spell the same text (一|个人 and 一个|人): the heavier stays.
    std::sort(added.begin(), added.end(), [](const LexiconRow& a, const LexiconRow& b) {
        return std::tie(a.pinyin, a.word, b.weight) < std::tie(b.pinyin, b.word, a.weight);
    });
    const auto sameKey = [](const LexiconRow& a, const LexiconRow& b) {
        return a.pinyin == b.pinyin && a.word == b.word;
    };
    added.erase(std::unique(added.begin(), added.end(), sameKey), added.end());
    return mergeAddedRows(rows, std::move(added));
}

}  // namespace orvane::tools
