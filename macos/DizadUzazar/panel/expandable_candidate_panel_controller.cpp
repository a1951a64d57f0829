// The candidate panel's state rules: what each operation does to the list,
// page, highlight, expansion and cards before the window draws them.
#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"

#include <algorithm>
#include <utility>

namespace orvane::ime {
namespace {

constexpr int kPageSize = CandidatePanelState::kPageSize;
// The expand button, and with it the grid, exist from this many candidates on.
constexpr int kExpandableCount = 10;

}  // namespace

ExpandableCandidatePanelController::ExpandableCandidatePanelController(CandidatePanelWindow& window)
    : window_(window) {
    window_.setActions({.selectCandidate = [this](int index) { selectCandidate(index); },
                        .toggleExpanded = [this] { toggleExpanded(); }});
}

ExpandableCandidatePanelController::~ExpandableCandidatePanelController() { window_.setActions({}); }

void ExpandableCandidatePanelController::show(std::vector<std::string> candidates, ScreenRect anchor,
                                              PageOnShow page) {
    state_.card = PanelCard::none;
    state_.pending = false;
    state_.candidates = std::move(candidates);
    if (page == PageOnShow::reset) {
        state_.pageIndex = 0;
        state_.activeCandidateIndex = 0;
    } else {
        bringPageIntoList();
    }
    state_.anchor = anchor;
    if (state_.candidates.empty()) {
        hide();
        return;
    }
    state_.visible = true;
    render();
}

// A kept page may lie past the end of a shorter list: the page becomes the
// last one, and a highlight outside the page's candidates its first.
void ExpandableCandidatePanelController::bringPageIntoList() {
    if (state_.candidates.empty()) return;
    state_.pageIndex = std::clamp(state_.pageIndex, 0, state_.lastPage());
    const int first = kPageSize * state_.pageIndex;
    const int end = std::min(first + kPageSize, candidateCount());
    if (state_.activeCandidateIndex < first || state_.activeCandidateIndex >= end) {
        state_.activeCandidateIndex = first;
    }
}

void ExpandableCandidatePanelController::setPending(ScreenRect anchor, EngineReadiness engine) {
    state_.pending = true;
    if (engine != EngineReadiness::ready) {
        // The card replaces the list; the highlight is left as it was.
        state_.card = engine == EngineReadiness::failed ? PanelCard::failed : PanelCard::loading;
        state_.candidates.clear();
        state_.pageIndex = 0;
        state_.anchor = anchor;
        state_.expanded = false;
        state_.visible = true;
    }
    render();  // stale candidates stay where they are, disabled; a hidden panel stays hidden
}

void ExpandableCandidatePanelController::hide() {
    state_.visible = false;
    state_.pending = false;
    state_.activeCandidateIndex = 0;
    state_.expanded = false;
    state_.pageIndex = 0;
    render();
}

bool ExpandableCandidatePanelController::movePage(int delta) {
    if (state_.pending || state_.candidates.empty()) return false;
    if (delta >= 1 && state_.pageIndex == state_.lastPage() && onRequestMore) {
        onRequestMore();
        if (state_.candidates.empty()) return true;  // the callback changed the panel under us
    }
    const int page = std::min(state_.lastPage(), std::max(state_.pageIndex + delta, 0));
    if (delta < 0 && page == 0) {
        state_.expanded = false;
    } else if (candidateCount() >= kExpandableCount) {
        state_.expanded = true;
    }
    state_.pageIndex = page;
    state_.activeCandidateIndex = kPageSize * page;
    render();
    return true;
}

bool ExpandableCandidatePanelController::moveSelection(int delta) {
    if (state_.pending || state_.candidates.empty()) return false;
    const int index = std::min(std::max(state_.activeCandidateIndex + delta, 0), candidateCount() - 1);
    const int pageStart = kPageSize * state_.pageIndex;
    if (index < pageStart || index >= pageStart + kPageSize) {
        state_.pageIndex = index / kPageSize;
        state_.expanded = true;
    }
    state_.activeCandidateIndex = index;
    render();
    return true;
}

bool ExpandableCandidatePanelController::setExpanded(Expansion expansion) {
    const bool wanted = expansion == Expansion::expanded;
    if (candidateCount() >= kExpandableCount && state_.expanded != wanted) {
        state_.expanded = wanted;
        render();
    }
    return !state_.candidates.empty();
}

void ExpandableCandidatePanelController::toggleExpanded() {
    if (candidateCount() < kExpandableCount) return;
    state_.expanded = !state_.expanded;
    render();
}

void ExpandableCandidatePanelController::selectCandidate(int index) {
    if (state_.pending) return;
    if (index >= 0 && index < candidateCount() && onCandidateSelected) onCandidateSelected(index);
}

}  // namespace orvane::ime
