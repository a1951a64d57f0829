// The window behind the candidate panel, as the panel's state rules see it.
#pragma once

#include "macos/DizadUzazar/panel/candidate_panel_state.h"

namespace orvane::ime {

// The panel hands its whole state after every change; the window lays out,
// places and shows or hides itself from it. Clicks come back through the
// panel controller's selectCandidate and toggleExpanded.
//
// Thread use: the main thread only.
class CandidatePanelWindow {
public:
    virtual ~CandidatePanelWindow() = default;
    virtual void render(const CandidatePanelState& state) = 0;
};

// Until the panel has a window: shows nothing.
class NoCandidatePanelWindow final : public CandidatePanelWindow {
public:
    void render(const CandidatePanelState& /*state*/) override {}
};

}  // namespace orvane::ime
