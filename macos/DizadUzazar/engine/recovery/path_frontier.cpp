// The running bound that spares paths pruning would drop.
#include "macos/DizadUzazar/engine/recovery/path_frontier.h"

#include <cassert>

namespace orvane::engine {

void PathFrontier::reset(std::size_t groupCap) {
    for (Group& group : groups_) group.members.clear();
    cutoffs_.fill(std::nullopt);
    groupCap_ = groupCap;
}

void PathFrontier::note(int group, const RankKey& key, int repeatedKeys, std::uint64_t textHash,
                        const PathText& text) {
    assert(group >= 0 && group < static_cast<int>(kRepairGroups));
    if (groupCap_ == 0) return;
    const auto g = static_cast<std::size_t>(group);
    std::vector<Member>& members = groups_[g].members;
    const bool full = members.size() == groupCap_;
    // Every member ranks at least as well as the last one: a path that does
    // not beat it changes nothing, whatever its text.
    if (full && compareRankKeys(key, members[groups_[g].worst].key) >= 0) return;
    for (Member& member : members) {
        if (member.textHash != textHash || member.repeatedKeys != repeatedKeys || !(member.text == text)) continue;
        // One text counts once: the better of the two paths stands for it.
        if (compareRankKeys(key, member.key) >= 0) return;
        member.key = key;
        if (full) findWorst(g);
        return;
    }
    if (!full) {
        members.push_back(Member{key, textHash, repeatedKeys, text});
        if (members.size() == groupCap_) findWorst(g);
        return;
    }
    members[groups_[g].worst] = Member{key, textHash, repeatedKeys, text};
    findWorst(g);
}

void PathFrontier::findWorst(std::size_t group) {
    Group& g = groups_[group];
    std::size_t worst = 0;
    for (std::size_t i = 1; i < g.members.size(); ++i) {
        if (compareRankKeys(g.members[worst].key, g.members[i].key) < 0) worst = i;
    }
    g.worst = worst;
    cutoffs_[group] = g.members[worst].key;
}

}  // namespace orvane::engine
