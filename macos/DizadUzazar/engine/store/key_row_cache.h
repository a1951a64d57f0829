// Rows read so far by key, kept in the order lookups read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "macos/DizadUzazar/engine/lookup/string_view_hash.h"
#include "macos/DizadUzazar/engine/records/lexicon_row.h"

namespace orvane::engine {

// A mixed split's lookup reads the rows of its initials key in order, often
// all of them, and takes the few its pattern and parts accept; a keystroke
// asks hundreds of patterns, many under keys asked before. Reading a key's
// rows once and matching the patterns here costs a fraction of a
// statement's step per row; correction spans keep their rows by reading the
// same way. The stores are fixed once opened, so nothing but the cap
// empties it: at most kMostRows rows, emptied completely when a key's rows
// would pass it. Thread rules: the engine queue only.
class KeyRowCache {
public:
    static constexpr std::size_t kMostRows = std::size_t{1} << 16;

    // One key's rows, their columns side by side in one buffer.
    class Rows {
    public:
        void add(const LexiconRow& row);
        std::size_t size() const { return rows_.size(); }
        // Views into the buffer, valid while the rows live.
        LexiconRow row(std::size_t index) const;
        std::optional<std::string_view> pinyin(std::size_t index) const { return view(rows_[index].pinyin); }

    private:
        struct Column {
            std::uint32_t offset = 0;
            std::uint32_t size = 0;
            bool present = false;  // false: the column was NULL
        };
        struct Row {
            Column pinyin;
            Column syllableLengths;
            Column word;
            std::int64_t weight = 0;
        };
        Column keep(const std::optional<std::string_view>& column);
        std::optional<std::string_view> view(const Column& column) const;

        std::string bytes_;
        std::vector<Row> rows_;
    };

    const Rows* find(std::string_view key) const;
    // The rows of a key not held yet; valid until the next store.
    const Rows& store(std::string_view key, Rows rows);
    std::size_t rowCount() const { return rowCount_; }

private:
    std::unordered_map<std::string, Rows, StringViewHash, std::equal_to<>> rowsByKey_;
    std::size_t rowCount_ = 0;
};

}  // namespace orvane::engine
