// Parsing the prediction table's lines and packing its words.
#include "app/keyboard/prediction_table.h"

#include <algorithm>

#include "base/text_fields.h"
#include "base/unicode_text.h"

namespace orvane::app {

// Turns the tab-separated text into one packed table and answers lookups from it. Parsing first
// groups each key's distinct words as views into the input, then copies them into one buffer and
// records where each word and each key's run lies. A lookup goes from key to run to word to slice,
// so the views it returns last only as long as the table's buffer, while the input may be dropped
// after parsing.
PredictionTable PredictionTable::parse(std::string_view text) {
    // Keys in the order they first appear, so the packed table does not
    // depend on hashing.
    std::vector<std::string_view> keyOrder;
    std::unordered_map<std::string_view, std::vector<std::string_view>> wordsByKey;
    std::size_t start = 0;
    // A missing newline makes end the text's size, so start becomes size + 1 and the loop stops
    // after the last, unterminated line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = base::splitFields(line, '\t');
        if (fields.size() < 2) continue;
        const std::string_view key = base::trimWhitespace(fields[0]);
        const std::string_view word = base::trimWhitespace(fields[1]);
        if (key.empty() || word.empty()) continue;
        auto [found, added] = wordsByKey.try_emplace(key);
        if (added) keyOrder.push_back(key);
        std::vector<std::string_view>& words = found->second;
        // The search stays short because a list never passes 12 words, and a repeated word does
        // not use up a place.
        if (words.size() >= kMostWordsPerKey || std::find(words.begin(), words.end(), word) != words.end()) continue;
        words.push_back(word);
    }

    PredictionTable table;
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const auto& [key, words] : wordsByKey) {
        count += words.size();
        for (const std::string_view word : words) bytes += word.size();
    }
    table.text_.reserve(bytes);
    table.words_.reserve(count);
    table.runs_.reserve(keyOrder.size());
    for (const std::string_view key : keyOrder) {
        const std::vector<std::string_view>& words = wordsByKey.at(key);
        // The run must be recorded before its words are appended: a first key with 3 words gets
        // {0, 3}, the next one starts at 3.
        table.runs_.emplace(std::string(key), Run{static_cast<std::uint32_t>(table.words_.size()),
                                                  static_cast<std::uint32_t>(words.size())});
        for (const std::string_view word : words) {
            table.words_.push_back(
                Word{static_cast<std::uint32_t>(table.text_.size()), static_cast<std::uint32_t>(word.size())});
            table.text_.append(word);
        }
    }
    return table;
}

std::vector<std::string_view> PredictionTable::wordsOf(std::string_view key, std::size_t limit) const {
    std::vector<std::string_view> words;
    const auto found = runs_.find(key);
    if (found == runs_.end()) return words;
    const Run run = found->second;
    for (std::uint32_t i = 0; i < run.count && words.size() < limit; ++i) {
        const Word word = words_[run.first + i];
        words.push_back(std::string_view(text_).substr(word.offset, word.length));
    }
    return words;
}

std::size_t PredictionTable::approximateBytes() const {
    // A node holds the key and run beside the next pointer and the cached hash.
    constexpr std::size_t kNodeOverhead = 2 * sizeof(void*);
    std::size_t bytes = text_.capacity() + words_.capacity() * sizeof(Word) + runs_.bucket_count() * sizeof(void*);
    for (const auto& [key, run] : runs_) {
        bytes += sizeof(std::pair<const std::string, Run>) + kNodeOverhead;
        // Assumes strings of up to 15 bytes sit inside the node, as in libstdc++; the extra byte
        // is the terminator.
        if (key.capacity() > 15) bytes += key.capacity() + 1;
    }
    return bytes;
}

}  // namespace orvane::app
