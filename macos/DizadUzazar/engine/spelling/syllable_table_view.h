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
    std::optional<std::int64_t> weightOf(std::string_view syllable) const;
    bool hasKeyStartingWith(std::string_view fragment) const;

private:
    const std::map<std::string, std::int64_t>& weights_;
};

// Joins the pieces with `separator`.
std::string joinWith(const std::vector<std::string>& pieces, std::string_view separator);

// The characters from `begin` to `end` of an already split text, as one string.
std::string joinRange(const std::vector<std::string>& characters, std::size_t begin, std::size_t end);

}  // namespace orvane::engine
