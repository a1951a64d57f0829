// Context score memo.
#include "macos/DizadUzazar/engine/model/context_score_cache.h"

namespace orvane::engine {
namespace {

constexpr std::size_t kContextCharacters = 3;

}  // namespace

double ContextScoreCache::score(const ContextModel& model, std::string_view preceding, std::string_view text) {
    const std::string_view tail = lastCharacters(preceding, kContextCharacters);
    std::string key;
    key.reserve(1 + tail.size() + text.size());
    key.push_back(static_cast<char>(tail.size()));  // keeps "ab"+"c" apart from "a"+"bc"
    key.append(tail);
    key.append(text);
    if (const auto found = scores_.find(key); found != scores_.end()) return found->second;
    const double value = model.contextScore(tail, text);
    if (scores_.size() >= kCapacity) scores_.clear();
    scores_.emplace(std::move(key), value);
    return value;
}

}  // namespace orvane::engine
