// Input normalisation.
#include "macos/DizadUzazar/engine/decode/input_normalizer.h"

namespace orvane::engine {
namespace {

constexpr std::string_view kPrime = "\u2032";

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

NormalizedInput normalizeInput(std::string_view rawInput) {
    NormalizedInput normalized;
    for (std::size_t i = 0; i < rawInput.size(); ++i) {
        const char c = rawInput[i];
        if (c == '\'' || rawInput.substr(i).starts_with(kPrime)) {
            normalized.boundaries.insert(static_cast<int>(normalized.letters.size()));
            if (c != '\'') i += kPrime.size() - 1;
        } else if (isAsciiLetter(c)) {
            normalized.letters.push_back(lowerAscii(c));
        }
        // Every other byte (including those of non-ASCII characters) is dropped.
    }
    return normalized;
}

}  // namespace orvane::engine
