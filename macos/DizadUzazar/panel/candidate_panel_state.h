// Everything the candidate panel's window draws, as one plain value.
#pragma once

#include <string>
#include <vector>

#include "macos/DizadUzazar/panel/screen_rect.h"

namespace orvane::ime {

// The card the panel shows in place of candidates.
enum class PanelCard {
    none,     // candidates (or nothing)
    loading,  // the engine is still loading
    failed,   // the engine failed to load
};

// Candidates come in pages of nine; the nine of the current page carry the
// labels 1 to 9. Invariants while candidates are shown: pageIndex lies within
// 0 and the last page, activeCandidateIndex within the list.
struct CandidatePanelState {
    static constexpr int kPageSize = 9;

    bool visible = false;
    PanelCard card = PanelCard::none;
    bool pending = false;  // a newer decode runs: the candidates are stale and disabled
    std::vector<std::string> candidates;  // display forms, all pages
    int activeCandidateIndex = 0;         // the highlighted candidate
    int pageIndex = 0;
    bool expanded = false;  // the grid of up to five pages (only with ten or more candidates)
    ScreenRect anchor;      // the caret rectangle the panel stands at

    // ceil(n / 9) - 1; 0 without candidates.
    [[nodiscard]] int lastPage() const;
    // What the user is told: max(1, ceil(n / 9)).
    [[nodiscard]] int pageCount() const;

    friend bool operator==(const CandidatePanelState&, const CandidatePanelState&) = default;
};

}  // namespace orvane::ime
