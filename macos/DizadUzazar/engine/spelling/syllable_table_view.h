// Questions asked of one copy of the syllable table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Answers from a table copy, so one display spelling sees one state.
class SyllableTableView {
public:
    explicit SyllableTableView(const std::map<std::string, std::int64_t>& weights) : weights_(weights) {}

    bool empty() const { return weights_.empty(); }
    bool hasKeyStartingWith(std::string_view fragment) const;

    // Both answers for one piece from one search. A piece that no syllable
    // begins with ends the search for longer pieces from the same place.
    struct Fit {
        std::optional<std::int64_t> weight;  // when the piece is a syllable
        bool begins = false;                 // some syllable begins with (or is) the piece
    };
    Fit fitOf(const std::string& piece) const;

private:
    const std::map<std::string, std::int64_t>& weights_;
};

// Joins the pieces with `separator`.
std::string joinWith(const std::vector<std::string>& pieces, std::string_view separator);

// The characters from `begin` to `end` of an already split text, as one string.
std::string joinRange(const std::vector<std::string>& characters, std::size_t begin, std::size_t end);

}  // namespace orvane::engine
