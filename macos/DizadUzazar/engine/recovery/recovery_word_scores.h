// Word scores of sentence recovery kept across decodes: typing one more
// letter repeats nearly every expansion of the previous keystroke.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/lookup/string_view_hash.h"

namespace orvane::engine {

// Scores by what they depend on: how the word is scored (lexical or model),
// the characters before the word that the scoring reads, and the word (its
// reading, text, weight and whether it has one syllable). Valid for one
// context model and word penalty: the owner clears it when either changes.
//
// Capped between searches in two generations: a search that starts with
// kCapacity / 2 or more scores in the current generation makes it the older
// one (dropping the one before), so at most about kCapacity scores are held
// (a few megabytes) and the scores of the last keystrokes survive the cut;
// the tables a search holds stay put while it runs. A score found only in
// the older generation is copied into the current one. A dropped generation
// is freed a few thousand scores per search: freeing all of it at once
// stalled the keystroke that made the cut by milliseconds.
// Not thread-safe; the engine touches it only on its queue.
class RecoveryWordScores {
public:
    static constexpr std::size_t kCapacity = 65536;

    // The scores after one preceding text, by word.
    using Scores = FlatStringMap<double, StringViewHash>;
    // A word's key with its hash: a word is looked up after every path that
    // grows by it, so the hash is taken once.
    struct WordKey {
        explicit WordKey(std::string key) : text(std::move(key)), hash(StringViewHash{}(text)) {}
        std::string text;
        std::size_t hash;
    };
    enum class Scoring { lexical, probabilityModel };

    // The tables of one preceding text in both generations.
    struct Tables {
        Scores* current = nullptr;
        const Scores* older = nullptr;  // null when the older generation has none
    };

    // Called as a search starts.
    void keepWithinCapacity();
    // The score tables for words after `before` (already cut to what the
    // scoring reads); valid until the next keepWithinCapacity() or clear().
    Tables after(Scoring scoring, std::string_view before);
    std::optional<double> find(const Tables& tables, const WordKey& key);
    // Adds the score of a word that find() has just missed in tables that
    // after() gave.
    void store(const Tables& tables, const WordKey& key, double score) {
        tables.current->storeNew(key.text, key.hash, score);
        ++size_;
    }
    void clear() {
        current_.clear();
        older_.clear();
        retired_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }  // scores in the current generation

private:
    using Generation = std::unordered_map<std::string, Scores>;
    static constexpr std::size_t kFreedPerSearch = kCapacity / 8;
    // Beyond this many dropped generations the oldest goes at once, so memory
    // stays bounded however fast searches fill the current one.
    static constexpr std::size_t kMostRetired = 2;

    void freeSomeRetired();

    Generation current_;
    Generation older_;
    std::vector<Generation> retired_;  // dropped generations still being freed, oldest first
    std::size_t size_ = 0;  // counted as stored: summing the tables cost more than a small search
};

}  // namespace orvane::engine
