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

std::vector<std::string> MixedSyllableEdits::computeEdits(std::string_view syllable) const {
    const std::string original(syllable);
    std::set<std::string> found;
    const auto consider = [&](const std::string& candidate) {
        if (candidate != original && syllables_.isStandard(candidate)) found.insert(candidate);
    };
    const std::size_t length = original.size();
    for (std::size_t i = 1; i < length; ++i) {
        consider(original.substr(0, i) + original.substr(i + 1));
        for (const char letter : kLetters) {
            if (letter == original[i]) continue;
            std::string replaced = original;
            replaced[i] = letter;
            consider(replaced);
        }
        if (i + 1 < length) {
            std::string swapped = original;
            std::swap(swapped[i], swapped[i + 1]);
            consider(swapped);
        }
    }
    for (std::size_t i = 1; i <= length; ++i) {
        for (const char letter : kLetters) {
            std::string inserted = original;
            inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), letter);
            consider(inserted);
        }
    }

    const auto weightOf = [&](const std::string& candidate) -> std::int64_t {
        const auto weight = syllableWeights_.find(candidate);
        return weight == syllableWeights_.end() ? 0 : weight->second;
    };
    std::vector<std::string> sorted(found.begin(), found.end());  // ascending already
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const std::string& a, const std::string& b) { return weightOf(a) > weightOf(b); });
    return sorted;
}

}  // namespace orvane::engine
