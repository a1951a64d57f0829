// One-edit neighbours of a typed syllable among the standard syllables.
#include "macos/DizadUzazar/engine/algo/mixed_syllable_edits.h"

#include <algorithm>

namespace orvane::engine {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kShortestSyllable = 2;
constexpr std::size_t kLongestSyllable = 6;

}  // namespace

SyllableEditCache::Edits MixedSyllableEdits::sharedEdits(std::string_view syllable) const {
    if (auto cached = cache_.find(syllable)) return cached;
    if (syllable.size() < kShortestSyllable || syllable.size() > kLongestSyllable) {
        return std::make_shared<const std::vector<std::string>>();
    }
    auto found = std::make_shared<const std::vector<std::string>>(computeEdits(syllable));
    cache_.store(syllable, found);
    return found;
}

// Some two hundred edits for one syllable, few of them syllables: each is
// made in one buffer and only the syllables become strings.
std::vector<std::string> MixedSyllableEdits::computeEdits(std::string_view syllable) const {
    std::vector<std::string> found;
    std::string edited;
    edited.reserve(syllable.size() + 1);
    const auto consider = [&] {
        if (edited != syllable && syllables_.isStandard(edited)) found.push_back(edited);
    };
    const std::size_t length = syllable.size();
    for (std::size_t i = 1; i < length; ++i) {
        edited.assign(syllable.substr(0, i)).append(syllable.substr(i + 1));
        consider();
        edited.assign(syllable);
        for (const char letter : kLetters) {
            if (letter == syllable[i]) continue;
            edited[i] = letter;
            consider();
        }
        if (i + 1 < length) {
            edited.assign(syllable);
            std::swap(edited[i], edited[i + 1]);
            consider();
        }
    }
    for (std::size_t i = 1; i <= length; ++i) {
        // A space holds the place of the inserted letter, which each turn overwrites.
        edited.assign(syllable.substr(0, i)).append(1, ' ').append(syllable.substr(i));
        for (const char letter : kLetters) {
            edited[i] = letter;
            consider();
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    const auto weightOf = [&](const std::string& candidate) -> std::int64_t {
        const auto weight = syllableWeights_.find(candidate);
        return weight == syllableWeights_.end() ? 0 : weight->second;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const std::string& a, const std::string& b) { return weightOf(a) > weightOf(b); });
    return found;
}

}  // namespace orvane::engine
