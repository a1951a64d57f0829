// Letters-and-stars GLOB patterns.
#include "macos/DizadUzazar/engine/store/reading_glob.h"

#include <algorithm>

namespace orvane::engine {

std::optional<ReadingGlob> ReadingGlob::parse(std::string_view pattern) {
    if (pattern.empty() || pattern.back() != '*') return std::nullopt;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < pattern.size()) {
        const std::size_t star = pattern.find('*', start);
        const std::string_view piece = pattern.substr(start, star - start);
        const bool letters =
            !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!letters) return std::nullopt;
        pieces.push_back(piece);
        start = star + 1;
    }
    return ReadingGlob(std::move(pieces));
}

// The first piece is anchored at the start and the last star takes any end,
// so each later piece may match at its leftmost place after the one before:
// any later place leaves less room for the pieces after it.
bool ReadingGlob::matches(std::string_view text) const {
    // SQLite reads a value's text up to its first NUL.
    text = text.substr(0, text.find('\0'));
    if (!text.starts_with(pieces_.front())) return false;
    std::size_t at = pieces_.front().size();
    for (std::size_t i = 1; i < pieces_.size(); ++i) {
        const std::size_t found = text.find(pieces_[i], at);
        if (found == std::string_view::npos) return false;
        at = found + pieces_[i].size();
    }
    return true;
}

}  // namespace orvane::engine
