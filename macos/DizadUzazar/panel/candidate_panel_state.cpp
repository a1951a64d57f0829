// Page arithmetic of the candidate panel.
#include "macos/DizadUzazar/panel/candidate_panel_state.h"

#include <algorithm>

namespace orvane::ime {

// Both page figures are computed from the list on each call, so they cannot go stale: 18
// candidates give last page 1 and two pages.
int CandidatePanelState::lastPage() const {
    const int count = static_cast<int>(candidates.size());
    return count == 0 ? 0 : (count - 1) / kPageSize;
}

int CandidatePanelState::pageCount() const {
    const int count = static_cast<int>(candidates.size());
    return std::max(1, (count + kPageSize - 1) / kPageSize);
}

}  // namespace orvane::ime
