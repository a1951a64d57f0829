// Rows of initials keys, kept per key under a cap.
#include "macos/DizadUzazar/engine/store/key_row_cache.h"

#include <cassert>

namespace orvane::engine {

// Packs the columns of each row end to end in one string and remembers offset and size, so reading
// a row back only makes views. The offset is taken before the append, and NULL is marked apart
// from empty text. Offsets, unlike pointers, survive the buffer's growth.
KeyRowCache::Rows::Column KeyRowCache::Rows::keep(const std::optional<std::string_view>& column) {
    if (!column) return {};
    const Column kept{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(column->size()), true};
    bytes_.append(*column);
    return kept;
}

std::optional<std::string_view> KeyRowCache::Rows::view(const Column& column) const {
    if (!column.present) return std::nullopt;
    return std::string_view(bytes_).substr(column.offset, column.size);
}

void KeyRowCache::Rows::add(const LexiconRow& row) {
    Row kept;
    kept.pinyin = keep(row.pinyin);
    kept.syllableLengths = keep(row.syllableLengths);
    kept.word = keep(row.word);
    kept.weight = row.weight;
    rows_.push_back(kept);
}

LexiconRow KeyRowCache::Rows::row(std::size_t index) const {
    const Row& kept = rows_[index];
    return LexiconRow{view(kept.pinyin), view(kept.syllableLengths), view(kept.word), kept.weight};
}

const KeyRowCache::Rows* KeyRowCache::find(std::string_view key) const {
    const auto found = rowsByKey_.find(key);
    return found == rowsByKey_.end() ? nullptr : &found->second;
}

// Counts rows, not keys: with 65,500 held, 100 more would pass 65,536, so all are dropped and the
// count restarts at 100. A single list above the cap is still kept, alone.
const KeyRowCache::Rows& KeyRowCache::store(std::string_view key, Rows rows) {
    if (rowCount_ + rows.size() > kMostRows) {
        rowsByKey_.clear();
        rowCount_ = 0;
    }
    rowCount_ += rows.size();
    const auto [kept, added] = rowsByKey_.emplace(std::string(key), std::move(rows));
    assert(added);
    return kept->second;
}

}  // namespace orvane::engine
