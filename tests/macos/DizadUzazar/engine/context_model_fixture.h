// Builds count-table bytes and model folders for the context model tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/sha256.h"

namespace orvane::engine::testing {

using Records = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

inline void appendBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Records are written in the order given; the header count defaults to the real one.
inline std::string tableBytes(std::string_view magic, const Records& records, std::int64_t headerCount = -1) {
    std::string out(magic);
    appendBigEndian(out, headerCount < 0 ? records.size() : static_cast<std::uint64_t>(headerCount), 4);
    for (const auto& [key, count] : records) {
        appendBigEndian(out, key, 8);
        appendBigEndian(out, count, 4);
    }
    return out;
}

inline std::string versionJsonFor(std::string_view bytes) {
    return R"({"sha256": ")" + base::sha256Hex(bytes) + R"(", "records": 0})";
}

}  // namespace orvane::engine::testing

namespace orvane::engine::testing {

// A table file with its records sorted the way the reader expects.
inline std::string sortedTableBytes(std::string_view magic, Records records, bool signedOrder) {
    std::sort(records.begin(), records.end(), [signedOrder](const auto& a, const auto& b) {
        return signedOrder ? static_cast<std::int64_t>(a.first) < static_cast<std::int64_t>(b.first) : a.first < b.first;
    });
    return tableBytes(magic, records);
}

}  // namespace orvane::engine::testing
