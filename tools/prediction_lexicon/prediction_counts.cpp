// Ranking each character's following words and writing the table.
#include "tools/prediction_lexicon/prediction_counts.h"

#include <algorithm>
#include <vector>

#include "app/keyboard/prediction_table.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::tools {

// Adds up weights per character and following word, then turns them into ranked lines. Input that
// could not make a line is dropped on entry, and the weight test is negated so that a NaN is
// dropped as well. Both map levels are ordered, and the order of the output rests on that.
void PredictionCounts::add(char32_t character, std::u32string_view word, double weight) {
    if (!app::isPredictionKeyCharacter(character) || word.empty() || !(weight > 0)) return;
    counts_[character][std::u32string(word)] += weight;
}

std::string PredictionCounts::toTable() const {
    std::string table;
    for (const auto& [character, words] : counts_) {
        std::vector<std::pair<const std::u32string*, double>> ranked;
        ranked.reserve(words.size());
        // Pointers to the map's keys spare a copy of each word before the cut; they stay valid
        // because nothing here changes the map.
        for (const auto& [word, weight] : words) ranked.emplace_back(&word, weight);
        // The map gives code-point order, and the stable sort keeps it among equal weights.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (ranked.size() > kWordsPerCharacter) ranked.resize(kWordsPerCharacter);
        const std::string key = engine::encodeUtf8(std::u32string_view(&character, 1));
        for (const auto& [word, weight] : ranked) table.append(key).append("\t").append(engine::encodeUtf8(*word)).append("\n");
    }
    return table;
}

}  // namespace orvane::tools
