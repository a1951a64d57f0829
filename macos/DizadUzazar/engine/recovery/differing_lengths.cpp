// Comparing two lists of span matches length by length.
#include "macos/DizadUzazar/engine/recovery/differing_lengths.h"

#include <algorithm>
#include <cstddef>

namespace orvane::engine {
namespace {

// Orders pointers to both lists' matches by consumed length, then walks the two orders in step,
// one length at a time, and sets a bit for each length whose runs differ. The pointers refer into
// the caller's vectors, so those must stay put during the comparison.
std::vector<const ReadingMatch*> byLength(const std::vector<ReadingMatch>& matches) {
    std::vector<const ReadingMatch*> sorted;
    sorted.reserve(matches.size());
    for (const ReadingMatch& match : matches) sorted.push_back(&match);
    // The stable sort keeps matches of one length in their list order, so swapping two unequal
    // ones counts as a difference.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReadingMatch* x, const ReadingMatch* y) { return x->consumed < y->consumed; });
    return sorted;
}

bool same(const ReadingMatch& x, const ReadingMatch& y) {
    return x.consumed == y.consumed && x.isCorrection == y.isCorrection && x.mixedCorrections == y.mixedCorrections &&
           x.mixedPenalty == y.mixedPenalty && x.entry == y.entry;
}

std::uint32_t bit(int consumed) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such lengths
    // set every bit instead. Length 3 gives 8.
    return consumed >= 0 && consumed < 32 ? std::uint32_t{1} << consumed : ~std::uint32_t{0};
}

// Where the run of matches of `length` that starts at `from` ends.
std::size_t endOfLength(const std::vector<const ReadingMatch*>& sorted, std::size_t from, int length) {
    return static_cast<std::size_t>(std::find_if(sorted.begin() + static_cast<std::ptrdiff_t>(from), sorted.end(),
                                                 [&](const ReadingMatch* m) { return m->consumed != length; }) -
                                    sorted.begin());
}

}  // namespace

std::uint32_t differingLengths(const std::vector<ReadingMatch>& a, const std::vector<ReadingMatch>& b) {
    const std::vector<const ReadingMatch*> left = byLength(a);
    const std::vector<const ReadingMatch*> right = byLength(b);
    std::uint32_t differing = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() || j < right.size()) {
        // Takes the smaller of the next lengths, so a length only one list has meets an empty run
        // on the other side and differs. Lengths 2, 3 against 2, 5 with equal matches at 2 set
        // bits 3 and 5, which is 40.
        const int length = i == left.size()    ? right[j]->consumed
                           : j == right.size() ? left[i]->consumed
                                               : std::min(left[i]->consumed, right[j]->consumed);
        const std::size_t leftEnd = endOfLength(left, i, length);
        const std::size_t rightEnd = endOfLength(right, j, length);
        bool equal = leftEnd - i == rightEnd - j;
        for (std::size_t k = 0; equal && k < leftEnd - i; ++k) equal = same(*left[i + k], *right[j + k]);
        if (!equal) differing |= bit(length);
        i = leftEnd;
        j = rightEnd;
    }
    return differing;
}

}  // namespace orvane::engine
