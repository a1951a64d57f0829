// Context score memo.
#include "macos/DizadUzazar/engine/model/context_score_cache.h"

namespace orvane::engine {
namespace {

// Scores a word after its context through a memo: the context's tail and the word form the key,
// and the model is asked only on a miss.
constexpr std::size_t kContextCharacters = 3;

}  // namespace

double ContextScoreCache::score(const ContextModel& model, std::string_view preceding, std::string_view text) {
    const std::string_view tail = lastCharacters(preceding, kContextCharacters);
    key_.clear();
    key_.push_back(static_cast<char>(tail.size()));  // keeps "ab"+"c" apart from "a"+"bc"
    key_.append(tail);
    key_.append(text);
    if (const double* found = scores_.find(key_)) return *found;
    // The key does not name the model, so a caller that switches models must call clear() first.
    const double value = model.contextScore(tail, text);
    if (scores_.size() >= kCapacity) scores_.clear();
    scores_.store(key_, value);
    return value;
}

}  // namespace orvane::engine
