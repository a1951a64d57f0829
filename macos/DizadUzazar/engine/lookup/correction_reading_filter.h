// A compact membership test for the readings error-tolerant spans can find.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Hashes of every reading of a word of two or more characters and weight 100
// or more: the only rows span matching asks for. About 200 000 readings fit
// in 1.6 MB, and one edited span asks about 600 strings, almost none of which
// are readings; testing them here first leaves SQLite a handful instead of
// 600 key searches. A hash collision only lets a string through to the
// query, which answers for it as before, so answers never change.
class CorrectionReadingFilter {
public:
    explicit CorrectionReadingFilter(std::vector<std::uint64_t> hashes);

    bool mayHold(std::string_view reading) const;

    static std::uint64_t hashOf(std::string_view reading);

private:
    std::vector<std::uint64_t> hashes_;  // sorted, unique
};

}  // namespace orvane::engine
