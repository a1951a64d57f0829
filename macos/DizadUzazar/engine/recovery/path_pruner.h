// The pruning of recovery paths, run with buffers kept between runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "macos/DizadUzazar/engine/recovery/recovery_path.h"

namespace orvane::engine {

// A search prunes after every offset it reaches: one pruner serves them all
// with the same few buffers. Not thread-safe.
class PathPruner {
public:
    // The pruning of retainPaths as indices into `paths`, kept paths in their
    // new order; `syllables[i]` stands for the length of paths[i].reading and
    // `texts[i]` for paths[i].text, so paths being built need carry neither
    // yet, and `textHashes[i]` is fnv1a() of that text, so most texts that
    // differ are told apart without comparing them. The indices stay valid
    // until the next call.
    std::span<const std::size_t> retained(std::span<const RecoveryPath> paths, std::span<const std::size_t> syllables,
                                          std::span<const PathText> texts, std::span<const std::uint64_t> textHashes,
                                          PathRanking ranking, std::size_t groupCap);

private:
    // The ranks sit beside the indices, so sorting reads a compact array
    // instead of the paths.
    struct Ranked {
        RankKey key;
        std::size_t index;
    };
    std::array<std::vector<Ranked>, kRepairGroups> groups_;
    std::vector<std::size_t> kept_;
};

}  // namespace orvane::engine
