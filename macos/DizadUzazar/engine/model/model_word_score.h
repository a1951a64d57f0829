// The cached mix of a lexicon word's weight and its probability after the preceding text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/count_memo.h"

namespace orvane::engine {

// Memo of model word scores. Capped: a store that finds 2048 or more keys
// empties the cache first, so it never holds more than 2048. Not
// thread-safe; the engine touches it only on its queue.
class ModelWordCache {
public:
    static constexpr std::size_t kCapacity = 2048;

    std::optional<double> find(std::string_view key) const;
    void store(std::string_view key, double score);
    // The score stored under `key`, or else what `score()` answers, stored as
    // store() would: the key is hashed and looked for once. `score` must not
    // store into this cache.
    template <typename Score>
    double findOrStore(std::string_view key, Score&& score) {
        const std::uint64_t hash = decltype(scores_)::hashOf(key);
        if (const double* known = scores_.find(key, hash)) return *known;
        const double value = score();
        storeNew(key, hash, value);
        return value;
    }
    std::size_t size() const { return scores_.size(); }
    // Also forgets the n-gram counts: for when the model changes.
    void clear() {
        scores_.clear();
        counts_.clear();
    }

    // Scoring builds thousands of keys a keystroke; one buffer, kept here,
    // means a key allocates only when it is the longest yet.
    std::string& keyBuffer() { return keyBuffer_; }
    // The n-gram counts fresh scores read, kept past the emptying at the
    // cap: they depend on the model alone.
    CountMemo& countMemo() { return counts_; }

private:
    void storeNew(std::string_view key, std::uint64_t hash, double score);
    // The cap rule of every store: one that finds the cache full empties it first.
    void emptyIfFull();

    FlatStringMap<double> scores_;
    std::string keyBuffer_;
    CountMemo counts_;
};

// The lexicon word being scored: its reading letters, its text and weight.
struct ModelWord {
    std::string_view pinyin;
    std::string_view text;
    double weight = 0;
};

// Only the last two characters of the preceding text reach the trigram, so
// they alone key the cache: "<last two of previous>:<pinyin>:<text>", the
// characters as lastCharacters cuts them (a malformed byte rides along with
// the character before it).
std::string modelWordCacheKey(std::string_view previous, const ModelWord& word);

// The word's score after any preceding text is at most its lexical part:
// the language model's log probability is never above 0.
double modelWordScoreCeiling(const ContextModel& model, const ModelWord& word);

// ln(1 + max(weight, 0)) - lexicalLogNormalizer
//   + 0.6 x languageLogProbability(previous, text), cached in `cache`.
double modelWordScore(const ContextModel& model, ModelWordCache& cache, const ModelWord& word,
                      std::string_view previous);

// The characters a model word score reads of the preceding text, cut and
// decoded once for the many words scored after one text: the last two, as
// UTF-8 for the cache key and as scalars for the model.
class PrecedingCharacters {
public:
    explicit PrecedingCharacters(std::string_view previous);

    std::string_view utf8() const { return utf8_; }
    std::u32string_view scalars() const { return {scalars_.data(), count_}; }

private:
    std::string utf8_;
    std::array<char32_t, 2> scalars_{};
    std::size_t count_ = 0;
};

// The same score for a word whose scalars (`textScalars`, decoded from
// word.text) and preceding characters were worked out already.
double modelWordScore(const ContextModel& model, ModelWordCache& cache, const ModelWord& word,
                      std::u32string_view textScalars, const PrecedingCharacters& previous);

}  // namespace orvane::engine
