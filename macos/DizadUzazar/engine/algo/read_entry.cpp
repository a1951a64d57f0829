// Row decoding shared by the lookups and the initials index build.
#include "macos/DizadUzazar/engine/algo/read_entry.h"

#include <algorithm>

#include "macos/DizadUzazar/engine/text/joined_reading.h"
#include "macos/DizadUzazar/engine/text/utf8.h"

namespace orvane::engine {

// Cuts a row's reading into syllables by its lengths blob and builds the entry from them.
// `readEntry` rejects a row before any weight lookup if a column is missing or the split fails.
// The resulting syllables then serve twice, in the supplementary weight key and in the entry
// itself.
std::optional<std::vector<std::string>> splitSyllables(std::string_view reading, std::string_view lengths) {
    std::vector<std::string> syllables;
    syllables.reserve(lengths.size());
    std::size_t offset = 0;
    for (const char byte : lengths) {
        // Through a signed char, a length above 127 would turn negative.
        const auto length = static_cast<unsigned char>(byte);
        // Checked before `substr`, so no piece is cut short at the end: zhongguo with lengths 5, 4
        // stops here.
        if (length == 0 || offset + length > reading.size()) return std::nullopt;
        syllables.push_back(repairUtf8(reading.substr(offset, length)));
        offset += length;
    }
    // Lengths 5, 2 for zhongguo leave a byte over and give none.
    if (offset != reading.size() || syllables.empty()) return std::nullopt;
    return syllables;
}

std::string vocabularyWeightKey(const std::vector<std::string>& syllables, std::string_view word) {
    std::string key = joinedReading(syllables);
    key += ':';
    key += word;
    return key;
}

std::string initialsKey(const std::vector<std::string>& syllables) {
    std::string key;
    for (const std::string& syllable : syllables) key += firstScalarBytes(syllable);
    return key;
}

std::optional<Entry> readEntry(const LexiconRow& row, const VocabularyWeights& vocabularyWeights) {
    if (!row.pinyin || !row.word || !row.syllableLengths) return std::nullopt;
    auto syllables = splitSyllables(*row.pinyin, *row.syllableLengths);
    if (!syllables) return std::nullopt;
    std::int64_t weight = row.weight;
    // Without a supplementary vocabulary, no key string is built for the row.
    if (!vocabularyWeights.empty()) {
        const auto supplementary = vocabularyWeights.find(vocabularyWeightKey(*syllables, *row.word));
        if (supplementary != vocabularyWeights.end()) weight = std::max(weight, supplementary->second);
    }
    // The syllables are moved out, so the key above has to be built first.
    return Entry{std::string(*row.pinyin), std::move(*syllables), std::string(*row.word), weight};
}

}  // namespace orvane::engine
