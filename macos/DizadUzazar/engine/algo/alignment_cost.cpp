// Typing and alignment costs.
#include "macos/DizadUzazar/engine/algo/alignment_cost.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace orvane::engine {
namespace {

// Prices one typed piece against one syllable and, over a whole reading, finds the cheapest chain
// of such pieces. The chain is built one syllable at a time, asking the piece price for each
// candidate end. An empty price drops that path instead of making it expensive. Nothing is kept
// between calls.
constexpr double kAbbreviationBase = 0.5;
constexpr double kAbbreviationPerMissingLetter = 0.25;
constexpr double kSwappedPair = 2.5;
constexpr double kMissingOrExtraLetter = 3.5;
constexpr double kWrongLetter = 4.5;
constexpr std::size_t kLongestAlignedPiece = 7;

// True when dropping one character of `longer` gives `shorter`.
bool differsByOneInsertion(std::string_view longer, std::string_view shorter) {
    // Needs `longer` to be exactly one character longer, so both substr starts stay in range. For
    // zhang and zhng, `same` stops at 2 and both tails are ng.
    std::size_t same = 0;
    while (same < shorter.size() && longer[same] == shorter[same]) ++same;
    return longer.substr(same + 1) == shorter.substr(same);
}

}  // namespace

std::optional<double> typingCost(std::string_view piece, std::string_view syllable) {
    if (piece == syllable) return 0.0;
    // Tested before the lengths are compared, so an abbreviation may lack many letters: z for
    // zhang costs 0.5 + 0.25 * 4 = 1.5. It also prices zhan for zhang at 0.75 rather than 3.5.
    if (syllable.starts_with(piece)) {
        return kAbbreviationBase + kAbbreviationPerMissingLetter * static_cast<double>(syllable.size() - piece.size());
    }
    const std::size_t longer = std::max(piece.size(), syllable.size());
    const std::size_t shorter = std::min(piece.size(), syllable.size());
    if (longer - shorter >= 2) return std::nullopt;
    if (longer - shorter == 1) {
        const bool oneInsertion = piece.size() > syllable.size() ? differsByOneInsertion(piece, syllable)
                                                                 : differsByOneInsertion(syllable, piece);
        if (oneInsertion) return kMissingOrExtraLetter;
        return std::nullopt;
    }
    // Past two differing letters no cost applies: stop counting there.
    std::array<std::size_t, 2> differing{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == syllable[i]) continue;
        // A third difference must leave here, before it is written past the two slots.
        if (count == differing.size()) return std::nullopt;
        differing[count++] = i;
    }
    if (count == 1) return kWrongLetter;
    // The two positions must be neighbours and match crosswise: zhagn for zhang differs at 3 and 4
    // and costs 2.5.
    if (count == 2 && differing[1] == differing[0] + 1 && piece[differing[0]] == syllable[differing[1]] &&
        piece[differing[1]] == syllable[differing[0]]) {
        return kSwappedPair;
    }
    return std::nullopt;
}

std::optional<double> alignmentCost(std::string_view input, const std::set<int>& boundaries,
                                    const std::vector<std::string>& reading, const CancellationProbe& cancelled) {
    const int length = static_cast<int>(input.size());
    const auto at = [](int position) { return static_cast<std::size_t>(position); };
    // Per number of letters covered, the least cost so far.
    constexpr double kUnreached = std::numeric_limits<double>::infinity();
    std::vector<double> state(at(length) + 1, kUnreached);
    std::vector<double> next(state.size());
    // Only position 0 is reachable before the first syllable, so an empty reading fits only an
    // empty input, at cost 0.
    state[0] = 0.0;
    for (const std::string& syllable : reading) {
        if (cancelled()) return std::nullopt;
        // After the swap below, `next` holds an older row, whose costs must not leak into this
        // syllable.
        std::fill(next.begin(), next.end(), kUnreached);
        bool reached = false;
        for (int position = 0; position < length; ++position) {
            const double cost = state[at(position)];
            if (cost == kUnreached) continue;
            int endLimit = std::min(length, position + static_cast<int>(kLongestAlignedPiece));
            // The search is for a boundary strictly after `position`: with one at 3, a piece from
            // 0 may end at 3 and another may start there.
            if (const auto boundary = boundaries.upper_bound(position); boundary != boundaries.end()) {
                endLimit = std::min(endLimit, *boundary);
            }
            for (int end = position + 1; end <= endLimit; ++end) {
                const auto piece = typingCost(input.substr(at(position), at(end - position)), syllable);
                if (!piece) continue;
                // Several paths can meet at one end. For nihao read as ni hao, n + ihao costs 0.75
                // + 3.5 = 4.25 and ni + hao costs 0, so 0 stays.
                next[at(end)] = std::min(next[at(end)], cost + *piece);
                reached = true;
            }
        }
        if (!reached) return std::nullopt;
        state.swap(next);
    }
    // Paths that ran out of syllables before the last letter do not count.
    if (state[at(length)] == kUnreached) return std::nullopt;
    return state[at(length)];
}

}  // namespace orvane::engine
