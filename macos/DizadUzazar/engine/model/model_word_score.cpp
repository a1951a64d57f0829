// Model word scores and their capped cache.
#include "macos/DizadUzazar/engine/model/model_word_score.h"

#include <algorithm>
#include <cmath>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

namespace orvane::engine {
namespace {

constexpr double kProbabilityShare = 0.6;

// The key of a word after `lastTwo`, the preceding text already cut to the
// characters the key reads.
void assignKeyAfter(std::string& key, std::string_view lastTwo, const ModelWord& word) {
    // Sized once and copied into: a search builds one of these for every word it scores.
    key.resize(lastTwo.size() + word.pinyin.size() + word.text.size() + 2);
    char* out = std::copy(lastTwo.begin(), lastTwo.end(), key.data());
    *out++ = ':';
    out = std::copy(word.pinyin.begin(), word.pinyin.end(), out);
    *out++ = ':';
    std::copy(word.text.begin(), word.text.end(), out);
}

}  // namespace

std::optional<double> ModelWordCache::find(std::string_view key) const {
    const double* found = scores_.find(key);
    if (found == nullptr) return std::nullopt;
    return *found;
}

void ModelWordCache::store(std::string_view key, double score) {
    if (scores_.size() >= kCapacity) scores_.clear();
    scores_.store(key, score);
}

void ModelWordCache::storeNew(std::string_view key, std::uint64_t hash, double score) {
    if (scores_.size() >= kCapacity) scores_.clear();
    scores_.storeNew(key, hash, score);
}

std::string modelWordCacheKey(std::string_view previous, const ModelWord& word) {
    std::string key;
    assignKeyAfter(key, lastCharacters(previous, 2), word);
    return key;
}

double modelWordScoreCeiling(const ContextModel& model, const ModelWord& word) {
    return std::log1p(std::max(word.weight, 0.0)) - model.lexicalLogNormalizer();
}

double modelWordScore(const ContextModel& model, ModelWordCache& cache, const ModelWord& word,
                      std::string_view previous) {
    previous = lastCharacters(previous, 2);  // all the key and the trigram read
    std::string& key = cache.keyBuffer();
    assignKeyAfter(key, previous, word);
    return cache.findOrStore(key, [&] {
        return kProbabilityShare * model.languageLogProbability(previous, word.text, &cache.countMemo()) +
               modelWordScoreCeiling(model, word);
    });
}

}  // namespace orvane::engine
