// Typing and alignment costs.
#include "macos/DizadUzazar/engine/algo/alignment_cost.h"

#include <algorithm>
#include <limits>
#include <map>

namespace orvane::engine {
namespace {

constexpr double kAbbreviationBase = 0.5;
constexpr double kAbbreviationPerMissingLetter = 0.25;
constexpr double kSwappedPair = 2.5;
constexpr double kMissingOrExtraLetter = 3.5;
constexpr double kWrongLetter = 4.5;
constexpr std::size_t kLongestPiece = 7;

// True when dropping one character of `longer` gives `shorter`.
bool differsByOneInsertion(std::string_view longer, std::string_view shorter) {
    std::size_t same = 0;
    while (same < shorter.size() && longer[same] == shorter[same]) ++same;
    return longer.substr(same + 1) == shorter.substr(same);
}

}  // namespace

std::optional<double> typingCost(std::string_view piece, std::string_view syllable) {
    if (piece == syllable) return 0.0;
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
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != syllable[i]) differing.push_back(i);
    }
    if (differing.size() == 1) return kWrongLetter;
    if (differing.size() == 2 && differing[1] == differing[0] + 1 && piece[differing[0]] == syllable[differing[1]] &&
        piece[differing[1]] == syllable[differing[0]]) {
        return kSwappedPair;
    }
    return std::nullopt;
}

std::optional<double> alignmentCost(std::string_view input, const std::set<int>& boundaries,
                                    const std::vector<std::string>& reading, const CancellationProbe& cancelled) {
    const int length = static_cast<int>(input.size());
    std::map<int, double> state{{0, 0.0}};  // letters covered -> least cost so far
    for (const std::string& syllable : reading) {
        if (cancelled()) return std::nullopt;
        std::map<int, double> next;
        for (const auto& [position, cost] : state) {
            if (position >= length) continue;
            int endLimit = std::min(length, position + static_cast<int>(kLongestPiece));
            if (const auto boundary = boundaries.upper_bound(position); boundary != boundaries.end()) {
                endLimit = std::min(endLimit, *boundary);
            }
            for (int end = position + 1; end <= endLimit; ++end) {
                const auto piece = typingCost(input.substr(position, end - position), syllable);
                if (!piece) continue;
                const auto [slot, inserted] = next.try_emplace(end, cost + *piece);
                if (!inserted) slot->second = std::min(slot->second, cost + *piece);
            }
        }
        if (next.empty()) return std::nullopt;
        state = std::move(next);
    }
    const auto covered = state.find(length);
    if (covered == state.end()) return std::nullopt;
    return covered->second;
}

}  // namespace orvane::engine
