// Filing one supplementary entry under its exact, initials and prefix keys.
#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"

#include <algorithm>

namespace orvane::engine {
namespace {

// Length in bytes of the UTF-8 sequence led by `lead` (1 for a stray byte, so the walk
// always advances). Standard syllables are ASCII; this only keeps other text whole.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Byte offsets at which each character of `text` ends.
std::vector<std::size_t> characterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size();) {
        at = std::min(text.size(), at + sequenceLength(static_cast<unsigned char>(text[at])));
        ends.push_back(at);
    }
    return ends;
}

std::string_view firstCharacter(std::string_view text) {
    if (text.empty()) return text;
    return text.substr(0, sequenceLength(static_cast<unsigned char>(text.front())));
}

}  // namespace

void TypingVocabulary::add(const Entry& entry) {
    auto& weight = weights[vocabularyWeightKey(entry.syllables, entry.text)];
    weight = std::max(weight, entry.weight);

    exact[entry.pinyin].push_back(entry);

    std::string initialsKey;
    for (const auto& syllable : entry.syllables) initialsKey += firstCharacter(syllable);
    initials[initialsKey].push_back(entry);

    const auto ends = characterEnds(entry.pinyin);
    const std::size_t lastSyllableCharacters = characterEnds(entry.syllables.back()).size();
    // Prefixes of (characters of the reading − characters of the last syllable + 1) up to
    // the whole reading.
    const std::size_t firstLength = ends.size() - std::min(ends.size(), lastSyllableCharacters) + 1;
    for (std::size_t length = std::max<std::size_t>(firstLength, 1); length <= ends.size(); ++length)
        prefixes[entry.pinyin.substr(0, ends[length - 1])].push_back(entry);
}

}  // namespace orvane::engine
