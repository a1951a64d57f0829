// The recovery word score memo and its cap.
#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

#include <utility>

namespace orvane::engine {

// Ages the score memo between searches and serves its lookups. A full current generation becomes
// the older one, the older one joins the retired list, and later searches free that list piece by
// piece. Call this before taking tables, since the exchange invalidates pointers that after()
// handed out.
void RecoveryWordScores::keepWithinCapacity() {
    freeSomeRetired();
    if (size_ < kCapacity / 2) return;
    retired_.push_back(std::exchange(older_, std::exchange(current_, {})));
    size_ = 0;
}

void RecoveryWordScores::freeSomeRetired() {
    while (retired_.size() > kMostRetired) retired_.erase(retired_.begin());
    std::size_t freed = 0;
    while (!retired_.empty() && freed < kFreedPerSearch) {
        Generation& oldest = retired_.front();
        if (oldest.empty()) {
            retired_.erase(retired_.begin());
            continue;
        }
        const auto table = oldest.begin();
        // The extra one makes an empty table cost something too, which bounds the erasures per
        // search.
        freed += table->second.size() + 1;
        oldest.erase(table);
    }
}

RecoveryWordScores::Tables RecoveryWordScores::after(Scoring scoring, std::string_view before) {
    // The first letter keeps lexical and model scores of one preceding text apart.
    std::string key(1, scoring == Scoring::lexical ? 'l' : 'm');
    key += before;
    const auto older = older_.find(key);
    // Creates a missing current table; map growth doesn't move its elements, so the pointers hold.
    return {&current_[std::move(key)], older == older_.end() ? nullptr : &older->second};
}

std::optional<double> RecoveryWordScores::find(const Tables& tables, const WordKey& key) {
    if (const double* known = tables.current->find(key.text, key.hash)) return *known;
    if (tables.older == nullptr) return std::nullopt;
    const double* kept = tables.older->find(key.text, key.hash);
    if (kept == nullptr) return std::nullopt;
    const double score = *kept;
    store(tables, key, score);
    return score;
}

}  // namespace orvane::engine
