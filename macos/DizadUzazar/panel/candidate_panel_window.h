// The window behind the candidate panel, as the panel's state rules see it.
#pragma once

#include <functional>

#include "macos/DizadUzazar/panel/candidate_panel_state.h"

namespace orvane::ime {

// The panel hands its whole state after every change; the window lays out,
// places and shows or hides itself from it, and reports clicks through the
// actions the panel gives it.
//
// Thread use: the main thread only.
class CandidatePanelWindow {
public:
    struct Actions {
        std::function<void(int index)> selectCandidate;  // a candidate button, by index into the list
        std::function<void()> toggleExpanded;            // the disclosure button
    };

    virtual ~CandidatePanelWindow() = default;
    // Set by the panel when it is made and cleared when it goes.
    virtual void setActions(Actions actions) = 0;
    virtual void render(const CandidatePanelState& state) = 0;
};

// A panel without a window, for running the controller where nothing is drawn.
class NoCandidatePanelWindow final : public CandidatePanelWindow {
public:
    void setActions(Actions /*actions*/) override {}
    void render(const CandidatePanelState& /*state*/) override {}
};

}  // namespace orvane::ime
