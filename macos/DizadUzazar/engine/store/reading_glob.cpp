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

namespace {

// Whether `piece` stands in `text` at `at`; the caller keeps it within the text.
bool startsAt(std::string_view text, std::size_t at, std::string_view piece) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (text[at + i] != piece[i]) return false;
    }
    return true;
}

}  // namespace

// The first piece is anchored at the start and the last star takes any end,
// so each later piece may match at its leftmost place after the one before:
// any later place leaves less room for the pieces after it.
//
// SQLite reads a value's text up to its first NUL, and no piece holds one.
// So each piece's leftmost place in the whole text either lies before the
// NUL, where it is also its leftmost place in the cut text, or lies after
// it, where the cut text has none. Matching the whole text and then asking
// whether the matched part holds a NUL therefore answers for the cut text,
// and the many rows that fail a piece never scan for the NUL. Pieces and
// readings are a few letters: plain loops beat the library's searches here.
bool ReadingGlob::matches(std::string_view text) const {
    const std::string_view first = pieces_.front();
    if (text.size() < first.size() || !startsAt(text, 0, first)) return false;
    std::size_t at = first.size();
    for (std::size_t i = 1; i < pieces_.size(); ++i) {
        const std::string_view piece = pieces_[i];
        if (text.size() < piece.size()) return false;
        const std::size_t last = text.size() - piece.size();  // the last place the piece may start
        while (at <= last && !startsAt(text, at, piece)) ++at;
        if (at > last) return false;
        at += piece.size();
    }
    return text.substr(0, at).find('\0') == std::string_view::npos;
}

}  // namespace orvane::engine
