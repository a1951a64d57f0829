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
// string set compares text at every step, a sorted list of codes compares
// integers. Members that have no code (letters beyond a to z, more than six
// of them) are kept as text, so answers never differ from the sets'. Fixed
// once built; safe to read from any thread.
class SyllableCodes {
public:
    SyllableCodes() = default;
    SyllableCodes(const std::set<std::string>& standard, const std::set<std::string>& prefixes);

    bool isStandard(std::string_view text) const { return holds(standard_, text); }
    bool isPrefix(std::string_view text) const { return holds(prefixes_, text); }

private:
    struct Members {
        std::vector<std::uint32_t> codes;                // sorted
        std::set<std::string, std::less<>> uncoded;      // usually empty
    };

    // Five bits a letter, a to z as 1 to 26: distinct texts get distinct codes.
    static std::optional<std::uint32_t> codeOf(std::string_view text);
    static Members membersOf(const std::set<std::string>& texts);
    static bool holds(const Members& members, std::string_view text);

    Members standard_;
    Members prefixes_;
};

}  // namespace orvane::engine
