// Gathering an offset's paths: adding, pruning with a running bound, building the kept ones.
#include "macos/DizadUzazar/engine/recovery/gathered_paths.h"

#include <span>
#include <utility>

namespace orvane::engine {

// Holds an offset's paths in parallel lists where one index means one path, so every change must
// touch all the lists alike. Paths are added with empty texts and readings, noted in the frontier,
// and thinned by pruning; finishing then builds the texts and readings of those left. A restart
// must come before the next offset's paths are added.
void GatheredPaths::Lists::clear() {
    paths.clear();
    syllableCounts.clear();
    origins.clear();
    textHashes.clear();
}

void GatheredPaths::Lists::push(RecoveryPath path, std::size_t syllables, const Origin& origin,
                                std::uint64_t textHash) {
    paths.push_back(std::move(path));
    syllableCounts.push_back(syllables);
    origins.push_back(origin);
    textHashes.push_back(textHash);
}

void GatheredPaths::Lists::swap(Lists& other) {
    paths.swap(other.paths);
    syllableCounts.swap(other.syllableCounts);
    origins.swap(other.origins);
    textHashes.swap(other.textHashes);
}

void GatheredPaths::restart(std::size_t groupCap) {
    lists_.clear();
    frontier_.reset(groupCap);
}

// The syllable count comes from the origin because the path's own reading is still empty: a word
// of 2 syllables after a path of 3 gives 5. Fill the returned path before the next add, which may
// reallocate the list and leave the reference dangling.
RecoveryPath& GatheredPaths::add(Origin origin, std::uint64_t textHash) {
    lists_.syllableCounts.push_back(origin.before->reading.size() + (origin.syllables ? origin.syllables->size() : 0));
    lists_.origins.push_back(origin);
    lists_.textHashes.push_back(textHash);
    return lists_.paths.emplace_back();
}

void GatheredPaths::prune(PathRanking ranking, std::size_t groupCap) {
    texts_.clear();
    // The paths' own texts are still empty, so the pruner gets each text as its two pieces.
    for (const Origin& origin : lists_.origins) texts_.push_back({origin.before->text, origin.word});
    const std::span<const std::size_t> kept =
        pruner_.retained(lists_.paths, lists_.syllableCounts, texts_, lists_.textHashes, ranking, groupCap);
    spare_.clear();
    for (const std::size_t i : kept) {
        spare_.push(std::move(lists_.paths[i]), lists_.syllableCounts[i], lists_.origins[i], lists_.textHashes[i]);
    }
    lists_.swap(spare_);
    // The kept paths are distinct and at most a cap's worth per group: each is noted.
    frontier_.reset(groupCap);
    for (std::size_t i = 0; i < lists_.paths.size(); ++i) note(i, ranking);
}

// Group and rank come from the path's own fields, so the caller must have filled them in first.
void GatheredPaths::note(std::size_t i, PathRanking ranking) {
    const RecoveryPath& path = lists_.paths[i];
    const Origin& origin = lists_.origins[i];
    const int group = repairGroup(path.edits, path.mixedCorrections);
    frontier_.note(group, rankKey(rankOf(path, lists_.syllableCounts[i]), ranking, group), path.repeatedKeys,
                   lists_.textHashes[i], {origin.before->text, origin.word});
}

std::vector<RecoveryPath> GatheredPaths::finish() {
    std::vector<RecoveryPath>& paths = lists_.paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Origin& origin = lists_.origins[i];
        std::string& text = paths[i].text;
        text.reserve(origin.before->text.size() + origin.word.size());
        text += origin.before->text;
        text += origin.word;
        std::vector<std::string>& reading = paths[i].reading;
        // Room for the whole reading is reserved first, so that the copy and the added syllables
        // need not grow it again. A skipped key adds none.
        reading.reserve(lists_.syllableCounts[i]);
        reading = origin.before->reading;
        if (origin.syllables) reading.insert(reading.end(), origin.syllables->begin(), origin.syllables->end());
    }
    // The name is a reference, so without the move the return would copy every path. The counts,
    // origins and hashes stay behind until restart() clears them.
    return std::move(paths);
}

}  // namespace orvane::engine
