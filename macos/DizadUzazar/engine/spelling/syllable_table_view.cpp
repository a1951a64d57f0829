// Lookups on a syllable table copy.
#include "macos/DizadUzazar/engine/spelling/syllable_table_view.h"

namespace orvane::engine {

// Finds out with one search of the ordered map whether a piece is a syllable or begins one, and
// joins split text back into strings.
bool SyllableTableView::hasKeyStartingWith(std::string_view fragment) const {
    return fitOf(std::string(fragment)).begins;
}

SyllableTableView::Fit SyllableTableView::fitOf(const std::string& piece) const {
    // Keys that begin with the piece sort right at or after it.
    const auto candidate = weights_.lower_bound(piece);
    // Every key sorts before the piece, so none can begin with it.
    if (candidate == weights_.end()) return {};
    if (candidate->first == piece) return {candidate->second, true};
    // The first key after the piece answers for all: keys sharing a prefix sort together, directly
    // behind it. An empty piece begins every key.
    return {std::nullopt, std::string_view(candidate->first).starts_with(piece)};
}

std::string joinWith(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

std::string joinRange(const std::vector<std::string>& characters, std::size_t begin, std::size_t end) {
    std::string joined;
    for (std::size_t i = begin; i < end; ++i) joined += characters[i];
    return joined;
}

}  // namespace orvane::engine
