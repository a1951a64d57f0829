// Input normalisation.
#include "macos/DizadUzazar/engine/decode/input_normalizer.h"

#include "macos/DizadUzazar/engine/text/grapheme_split.h"
#include "macos/DizadUzazar/engine/text/prime_mark.h"

namespace orvane::engine {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

NormalizedInput normalizeInput(std::string_view rawInput) {
    NormalizedInput normalized;
    // Whole user-perceived characters: a letter carrying a combining mark is
    // no ASCII letter and is dropped with its mark.
    for (const std::string& character : splitGraphemes(rawInput)) {
        if (character == "'" || character == kPrime) {
            normalized.boundaries.insert(static_cast<int>(normalized.letters.size()));
        } else if (character.size() == 1 && isAsciiLetter(character[0])) {
            normalized.letters.push_back(lowerAscii(character[0]));
        }
    }
    return normalized;
}

}  // namespace orvane::engine
