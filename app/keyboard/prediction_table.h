// The next-word prediction table: format, parsing and compact storage.
//
// Format (UTF-8 text): lines separated by "\n"; each line holds fields
// separated by "\t". Field 1 is the preceding character, field 2 a word that
// follows it; further fields are ignored. Both fields are trimmed of white
// space (a byte-order mark and a trailing "\r" included). A line with fewer
// than two fields, or with either field blank after trimming, is skipped.
// Each key keeps its first 12 distinct words in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::app {

// The characters predictions are looked up by (and the table builder keys
// by): the CJK ideograph blocks, extension A, the unified block, the
// compatibility ideographs and extensions B to E.
constexpr bool isPredictionKeyCharacter(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2A6DF) || (c >= 0x2A700 && c <= 0x2B73F) || (c >= 0x2B740 && c <= 0x2B81F) ||
           (c >= 0x2B820 && c <= 0x2CEAF);
}

// Words are stored back to back in one buffer, each key's words in one run,
// so the table costs little more than the file it came from.
class PredictionTable {
public:
    static constexpr std::size_t kMostWordsPerKey = 12;

    // `text` must be valid UTF-8 (the caller checks); nothing is refused.
    static PredictionTable parse(std::string_view text);

    // The words of `key` in file order (views into the table), at most `limit`.
    std::vector<std::string_view> wordsOf(std::string_view key, std::size_t limit) const;

    std::size_t keyCount() const { return runs_.size(); }
    std::size_t wordCount() const { return words_.size(); }
    // Heap bytes held, estimated from capacities and the hash map's nodes.
    std::size_t approximateBytes() const;

private:
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Word {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::string text_;         // every word, back to back
    std::vector<Word> words_;  // runs of each key's words
    std::unordered_map<std::string, Run, KeyHash, std::equal_to<>> runs_;
};

}  // namespace orvane::app
