// Membership in the syllable sets by packed letters.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// The split search and the edit generator ask whether a piece is a syllable
// or a syllable beginning hundreds of thousands of times a keystroke; a
// string set compares text at every step, a table of packed codes finds one
// integer in a probe or two. Members that have no code (letters beyond a to
// z, more than six of them) are kept as text, so answers never differ from
// the sets'. Fixed once built; safe to read from any thread.
class SyllableCodes {
public:
    SyllableCodes() = default;
    SyllableCodes(const std::set<std::string>& standard, const std::set<std::string>& prefixes);

    bool isStandard(std::string_view text) const { return holds(standard_, text); }
    bool isPrefix(std::string_view text) const { return holds(prefixes_, text); }

private:
    struct Members {
        std::vector<std::uint32_t> slots;            // codes, open-addressed; 0 marks a free slot
        int shift = 32;                              // a code's first slot: its hash >> shift
        bool holdsEmpty = false;                     // the empty text, whose code is 0
        std::set<std::string, std::less<>> uncoded;  // usually empty
    };

    static constexpr std::size_t kMostCodedLetters = 6;
    static constexpr int kBitsPerLetter = 5;

    // Five bits a letter, a to z as 1 to 26: distinct texts get distinct codes.
    static std::optional<std::uint32_t> codeOf(std::string_view text);
    static Members membersOf(const std::set<std::string>& texts);
    static std::size_t slotOf(const Members& members, std::uint32_t code);
    static bool holds(const Members& members, std::string_view text);

    Members standard_;
    Members prefixes_;
};

// Defined here: every split and edit asks them, and the calls cost as much
// as the work.
inline std::optional<std::uint32_t> SyllableCodes::codeOf(std::string_view text) {
    if (text.size() > kMostCodedLetters) return std::nullopt;
    std::uint32_t code = 0;
    for (const char letter : text) {
        if (letter < 'a' || letter > 'z') return std::nullopt;
        code = (code << kBitsPerLetter) | static_cast<std::uint32_t>(letter - 'a' + 1);
    }
    return code;
}

inline std::size_t SyllableCodes::slotOf(const Members& members, std::uint32_t code) {
    if (members.shift == 32) return 0;  // one slot
    return static_cast<std::size_t>((code * 0x9E3779B1u) >> members.shift);
}

inline bool SyllableCodes::holds(const Members& members, std::string_view text) {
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
