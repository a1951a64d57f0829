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

// The score of `word` after `lastTwo` from the cache, or else from the
// language model's log probability, which `logProbability` answers.
template <typename LogProbability>
double scoreThroughCache(const ContextModel& model, ModelWordCache& cache, const ModelWord& word,
                         std::string_view lastTwo, LogProbability&& logProbability) {
    std::string& key = cache.keyBuffer();
    assignKeyAfter(key, lastTwo, word);
    return cache.findOrStore(
        key, [&] { return kProbabilityShare * logProbability() + modelWordScoreCeiling(model, word); });
}

}  // namespace

std::optional<double> ModelWordCache::find(std::string_view key) const {
    const double* found = scores_.find(key);
    if (found == nullptr) return std::nullopt;
    return *found;
}

void ModelWordCache::store(std::string_view key, double score) {
    emptyIfFull();
    scores_.store(key, score);
}

void ModelWordCache::storeNew(std::string_view key, std::uint64_t hash, double score) {
    emptyIfFull();
    scores_.storeNew(key, hash, score);
}

void ModelWordCache::emptyIfFull() {
    if (scores_.size() >= kCapacity) scores_.clear();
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
    return scoreThroughCache(model, cache, word, previous,
                             [&] { return model.languageLogProbability(previous, word.text, &cache.countMemo()); });
}

PrecedingCharacters::PrecedingCharacters(std::string_view previous) : utf8_(lastCharacters(previous, 2)) {
    // A malformed byte decodes on its own, so the cut may hold more than two
    // scalars: the model reads the last two. Decoded straight into the array,
    // as every path of a search makes one.
    forEachScalar(utf8_, [this](char32_t scalar) {
        if (count_ == scalars_.size()) {
            scalars_[0] = scalars_[1];
            --count_;
        }
        scalars_[count_++] = scalar;
    });
}

double modelWordScore(const ContextModel& model, ModelWordCache& cache, const ModelWord& word,
                      std::u32string_view textScalars, const PrecedingCharacters& previous) {
    return scoreThroughCache(model, cache, word, previous.utf8(), [&] {
        return model.languageLogProbability(previous.scalars(), textScalars, &cache.countMemo());
    });
}

}  // namespace orvane::engine
