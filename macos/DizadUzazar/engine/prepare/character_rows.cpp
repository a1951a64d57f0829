// Writing and replaying the inventory's rows.
#include "macos/DizadUzazar/engine/prepare/character_rows.h"

#include <cstring>
#include <limits>

namespace orvane::engine {
namespace {

using Length = std::uint16_t;

// Reads one text of a row at `at`; false when the bytes end inside it.
bool readText(std::span<const std::byte> bytes, std::size_t& at, std::string_view& text) {
    // `at` never passes the end, so the subtraction cannot wrap, and comparing what is left avoids
    // overflowing `at + length`.
    Length length = 0;
    if (bytes.size() - at < sizeof length) return false;
    // Texts of odd length leave later fields at unaligned offsets, so numbers are copied out
    // instead of read through a cast pointer.
    std::memcpy(&length, bytes.data() + at, sizeof length);
    at += sizeof length;
    if (bytes.size() - at < length) return false;
    // The view points into `bytes` without copying, so it is valid only as long as they are.
    text = std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    return true;
}

// Walks every row, calling `visit` when given; false at a broken row.
template <typename Visit>
bool walkRows(std::span<const std::byte> bytes, Visit&& visit) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::string_view reading;
        std::string_view word;
        std::int64_t weight = 0;
        if (!readText(bytes, at, reading) || !readText(bytes, at, word)) return false;
        if (bytes.size() - at < sizeof weight) return false;
        std::memcpy(&weight, bytes.data() + at, sizeof weight);
        at += sizeof weight;
        visit(reading, word, weight);
    }
    return true;
}

}  // namespace

void CharacterRows::add(std::string_view reading, std::string_view word, std::int64_t weight) {
    constexpr std::size_t kLongest = std::numeric_limits<Length>::max();
    if (reading.size() > kLongest || word.size() > kLongest) {
        // Nothing sets this back to true, so one overlong row marks the whole object incomplete,
        // although the rows already added stay in `bytes_`.
        complete_ = false;
        return;
    }
    // A three-byte reading with a three-byte word makes 2 + 3 + 2 + 3 + 8 = 18 bytes.
    for (const std::string_view text : {reading, word}) {
        const auto length = static_cast<Length>(text.size());
        bytes_.append(reinterpret_cast<const char*>(&length), sizeof length);
        bytes_ += text;
    }
    bytes_.append(reinterpret_cast<const char*>(&weight), sizeof weight);
}

bool CharacterRows::replay(std::span<const std::byte> bytes, const Visitor& visit) {
    // A first walk with an empty visitor checks the layout to the end, so a break in the last row
    // is found before `visit` has seen the first.
    if (!walkRows(bytes, [](std::string_view, std::string_view, std::int64_t) {})) return false;
    return walkRows(bytes, visit);
}

}  // namespace orvane::engine
