// Word scores of sentence recovery kept across decodes: typing one more
// letter repeats nearly every expansion of the previous keystroke.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane::engine {

// Scores by what they depend on: how the word is scored (lexical or model),
// the characters before the word that the scoring reads, and the word (its
// reading, text, weight and whether it has one syllable). Valid for one
// context model and word penalty: the owner clears it when either changes.
// Capped between searches: a search that starts with kCapacity or more
// scores held empties it first (a few megabytes at most), so the tables a
// search holds stay put.
// Not thread-safe; the engine touches it only on its queue.
class RecoveryWordScores {
public:
    static constexpr std::size_t kCapacity = 65536;

    using Scores = std::unordered_map<std::string, double>;
    enum class Scoring { lexical, probabilityModel };

    // Called as a search starts.
    void keepWithinCapacity();
    // The score table for words after `before` (already cut to what the
    // scoring reads); valid until the next keepWithinCapacity() or clear().
    Scores& after(Scoring scoring, std::string_view before);
    // Adds a score to a table that after() gave.
    void store(Scores& scores, const std::string& key, double score) {
        if (scores.emplace(key, score).second) ++size_;
    }
    void clear() {
        tables_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }  // scores held

private:
    std::unordered_map<std::string, Scores> tables_;
    std::size_t size_ = 0;  // counted as stored: summing the tables cost more than a small search
};

}  // namespace orvane::engine
