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
    std::vector<std::uint32_t> codes;
    for (const std::string& text : texts) {
        if (const auto code = codeOf(text)) {
            if (*code == 0) {
                members.holdsEmpty = true;
            } else {
                codes.push_back(*code);
            }
        } else {
            members.uncoded.insert(text);
        }
    }
    // At most a quarter full, so a code that is no member meets a free slot
    // within a probe or two.
    std::size_t slots = 1;
    while (slots < 4 * codes.size()) slots *= 2, --members.shift;
    members.slots.assign(slots, 0);
    for (const std::uint32_t code : codes) {
        std::size_t at = slotOf(members, code);
        while (members.slots[at] != 0 && members.slots[at] != code) at = (at + 1) & (slots - 1);
        members.slots[at] = code;
    }
    return members;
}

std::size_t SyllableCodes::slotOf(const Members& members, std::uint32_t code) {
    if (members.shift == 32) return 0;  // one slot
    return static_cast<std::size_t>((code * 0x9E3779B1u) >> members.shift);
}

bool SyllableCodes::holds(const Members& members, std::string_view text) {
    const auto code = codeOf(text);
    if (!code) return members.uncoded.contains(text);
    if (*code == 0) return members.holdsEmpty;
    const std::size_t mask = members.slots.size() - 1;
    for (std::size_t at = slotOf(members, *code);; at = (at + 1) & mask) {
        if (members.slots[at] == *code) return true;
        if (members.slots[at] == 0) return false;
    }
}

}  // namespace orvane::engine
