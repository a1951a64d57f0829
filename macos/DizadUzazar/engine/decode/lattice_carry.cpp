// Taking over the lists of the last decode's lattice.
#include "macos/DizadUzazar/engine/decode/lattice_carry.h"

#include <algorithm>
#include <utility>

namespace orvane::engine {

int LatticeCarry::reusableThrough(const Key& kept, const Key& now) {
    if (kept.scoring != now.scoring || kept.letters.empty() || now.letters.empty()) return 0;
    const auto shared = static_cast<int>(
        std::mismatch(kept.letters.begin(), kept.letters.end(), now.letters.begin(), now.letters.end()).first -
        kept.letters.begin());
    // Neither input's last letter: the list there follows the end rules.
    int through = std::min({shared, static_cast<int>(kept.letters.size()) - 1, static_cast<int>(now.letters.size()) - 1});
    // A list reads the separators before its position: it stays good up to
    // the first separator the two inputs do not share.
    auto a = kept.boundaries.begin();
    auto b = now.boundaries.begin();
    while (a != kept.boundaries.end() && b != now.boundaries.end() && *a == *b) ++a, ++b;
    if (a != kept.boundaries.end()) through = std::min(through, *a);
    if (b != now.boundaries.end()) through = std::min(through, *b);
    return std::max(through, 0);
}

LatticeCarry::Taken LatticeCarry::take(Key key) {
    Taken taken;
    if (kept_) {
        taken.through = reusableThrough(*kept_, key);
        if (taken.through > 0) {
            taken.lattice = std::move(lattice_);
            taken.lattice.keepThrough(taken.through);
        }
    }
    kept_.reset();
    lattice_ = SentenceLattice();
    taking_ = std::move(key);
    return taken;
}

void LatticeCarry::keep(SentenceLattice lattice) {
    if (!taking_) return;
    kept_ = std::move(taking_);
    taking_.reset();
    lattice_ = std::move(lattice);
}

void LatticeCarry::clear() {
    kept_.reset();
    taking_.reset();
    lattice_ = SentenceLattice();
}

}  // namespace orvane::engine
