// Lookups on a syllable table copy.
#include "macos/DizadUzazar/engine/spelling/syllable_table_view.h"

namespace orvane::engine {

std::optional<std::int64_t> SyllableTableView::weightOf(std::string_view syllable) const {
    const auto found = weights_.find(std::string(syllable));
    if (found == weights_.end()) return std::nullopt;
    return found->second;
}

bool SyllableTableView::hasKeyStartingWith(std::string_view fragment) const {
    // Keys that begin with the fragment sort right at or after it.
    const auto candidate = weights_.lower_bound(std::string(fragment));
    return candidate != weights_.end() && std::string_view(candidate->first).starts_with(fragment);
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
