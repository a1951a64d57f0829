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

    // Five bits a letter, a to z as 1 to 26: distinct texts get distinct codes.
    static std::optional<std::uint32_t> codeOf(std::string_view text);
    static Members membersOf(const std::set<std::string>& texts);
    static std::size_t slotOf(const Members& members, std::uint32_t code);
    static bool holds(const Members& members, std::string_view text);

    Members standard_;
    Members prefixes_;
};

}  // namespace orvane::engine
