// GLOB patterns of letters and stars, matched without a statement.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orvane::engine {

// A pattern made of pieces of lowercase letters, each followed by a star,
// as mixed splits ask the initials index for ("zhang*s*"). Views into the
// pattern it was parsed from, which must outlive it.
class ReadingGlob {
public:
    // None for any other pattern: its meaning is left to SQLite.
    static std::optional<ReadingGlob> parse(std::string_view pattern);

    // What SQLite's GLOB answers for a TEXT value `text`.
    bool matches(std::string_view text) const;

private:
    explicit ReadingGlob(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

    std::vector<std::string_view> pieces_;  // never empty, no piece empty
};

}  // namespace orvane::engine
