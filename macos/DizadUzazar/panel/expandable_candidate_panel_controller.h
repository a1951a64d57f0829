// The candidate panel's state rules: the shown list, page, highlight,
// expansion and cards, apart from the window that draws them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/panel/candidate_panel_state.h"
#include "macos/DizadUzazar/panel/candidate_panel_window.h"
#include "macos/DizadUzazar/panel/screen_rect.h"

namespace orvane::ime {

// Whether show() keeps the current page (a "more candidates" result) or starts over.
enum class PageOnShow { reset, preserve };

// What setPending shows: the stale candidates, or a card while the engine
// is not ready (failure wins over loading).
enum class EngineReadiness { ready, loading, failed };

enum class Expansion { collapsed, expanded };

// The panel decides nothing about the composition: the controller hands it
// display strings and an anchor, moves page and highlight for keys, and hears
// back through onCandidateSelected (a click) and onRequestMore (a forward
// page move on the last page). A callback may call back into the panel but
// must not destroy it; the panel reads its state afresh after one returns.
//
// Thread use: the main thread only.
class ExpandableCandidatePanelController {
public:
    // The window must outlive the panel.
    explicit ExpandableCandidatePanelController(CandidatePanelWindow& window);
    ~ExpandableCandidatePanelController();
    ExpandableCandidatePanelController(const ExpandableCandidatePanelController&) = delete;
    ExpandableCandidatePanelController& operator=(const ExpandableCandidatePanelController&) = delete;

    // Set once by the controller; each holds the controller weakly.
    std::function<void(int index)> onCandidateSelected;
    std::function<void()> onRequestMore;

    // A new list at `anchor`; without candidates the panel hides.
    void show(std::vector<std::string> candidates, ScreenRect anchor, PageOnShow page);
    // A newer decode is under way: the shown candidates stay, disabled; while
    // the engine is loading or failed, its card instead.
    void setPending(ScreenRect anchor, EngineReadiness engine);
    // Off screen; highlight, page and expansion reset; the list stays.
    void hide();
    // By whole pages; false only while pending or without candidates.
    bool movePage(int delta);
    // The highlight by candidates, no wrap-around; false only while pending
    // or without candidates.
    bool moveSelection(int delta);
    // Only with ten or more candidates; answers whether there are candidates.
    bool setExpanded(Expansion expansion);
    // The window's expand button.
    void toggleExpanded();
    // The window's click on the candidate at `index` (into the whole list).
    void selectCandidate(int index);

    // What the controller reads.
    [[nodiscard]] int activeCandidateIndex() const { return state_.activeCandidateIndex; }
    [[nodiscard]] int pageIndex() const { return state_.pageIndex; }
    [[nodiscard]] bool isExpanded() const { return state_.expanded; }
    [[nodiscard]] bool isPending() const { return state_.pending; }
    [[nodiscard]] const CandidatePanelState& state() const { return state_; }

private:
    int candidateCount() const { return static_cast<int>(state_.candidates.size()); }
    void bringPageIntoList();
    void render() { window_.render(state_); }

    CandidatePanelWindow& window_;
    CandidatePanelState state_;
};

}  // namespace orvane::ime
