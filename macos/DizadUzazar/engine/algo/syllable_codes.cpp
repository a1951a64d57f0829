// Packed syllable codes and their lookup.
#include "macos/DizadUzazar/engine/algo/syllable_codes.h"

#include <algorithm>

namespace orvane::engine {
namespace {

constexpr std::size_t kMostCodedLetters = 6;
constexpr int kBitsPerLetter = 5;

}  // namespace

SyllableCodes::SyllableCodes(const std::set<std::string>& standard, const std::set<std::string>& prefixes)
    : standard_(membersOf(standard)), prefixes_(membersOf(prefixes)) {}

std::optional<std::uint32_t> SyllableCodes::codeOf(std::string_view text) {
    if (text.size() > kMostCodedLetters) return std::nullopt;
    std::uint32_t code = 0;
    for (const char letter : text) {
        if (letter < 'a' || letter > 'z') return std::nullopt;
        code = (code << kBitsPerLetter) | static_cast<std::uint32_t>(letter - 'a' + 1);
    }
    return code;
}

SyllableCodes::Members SyllableCodes::membersOf(const std::set<std::string>& texts) {
    Members members;
    for (const std::string& text : texts) {
        if (const auto code = codeOf(text)) {
            members.codes.push_back(*code);
        } else {
            members.uncoded.insert(text);
        }
    }
    std::sort(members.codes.begin(), members.codes.end());
    return members;
}

bool SyllableCodes::holds(const Members& members, std::string_view text) {
    if (const auto code = codeOf(text)) return std::binary_search(members.codes.begin(), members.codes.end(), *code);
    return members.uncoded.contains(text);
}

}  // namespace orvane::engine
