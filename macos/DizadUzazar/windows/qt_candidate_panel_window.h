// The candidate panel's native window: a frameless, non-activating,
// always-on-top Qt widget that draws exactly the layout the panel model
// computes, at the place it computes.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "base/scheduler.h"
#include "macos/DizadUzazar/panel/candidate_panel_layout.h"
#include "macos/DizadUzazar/panel/candidate_panel_window.h"
#include "macos/DizadUzazar/windows/candidate_button.h"
#include "macos/DizadUzazar/windows/disclosure_button.h"
#include "macos/DizadUzazar/windows/loading_spinner.h"
#include "platform/screens/screens.h"

namespace orvane::ime {

// Buttons whose text is unchanged are kept across renders; the window is
// resized only when its size changes (its top-left corner stays) and moved
// only when its origin changes. Under Wayland a client cannot place a
// top-level window: run it under X11.
//
// Thread use: main thread only. Screens, measure and scheduler must outlive it.
class QtCandidatePanelWindow final : public CandidatePanelWindow {
public:
    QtCandidatePanelWindow(const screens::Screens& screens, const CandidateTextMeasure& measure,
                           base::Scheduler& scheduler);
    ~QtCandidatePanelWindow() override;
    QtCandidatePanelWindow(const QtCandidatePanelWindow&) = delete;
    QtCandidatePanelWindow& operator=(const QtCandidatePanelWindow&) = delete;

    void setActions(Actions actions) override;
    void render(const CandidatePanelState& state) override;

    // What a test or a screenshot looks at.
    QWidget& widget() const { return *panel_; }
    // The window's frame in y-up screen points.
    const ScreenRect& frame() const { return frame_; }
    bool isShown() const { return panel_->isVisible(); }
    std::vector<CandidateButton*> candidateButtons() const { return buttons_; }
    DisclosureButton& disclosureButton() const { return *disclosure_; }
    const LoadingSpinner& spinner() const { return *spinner_; }
    QString cardTitle() const { return cardTitle_->isVisible() ? cardTitle_->text() : QString(); }
    QString cardDetail() const { return cardDetail_->isVisible() ? cardDetail_->text() : QString(); }
    int resizeCount() const { return resizeCount_; }
    int moveCount() const { return moveCount_; }

private:
    bool isOnlyNowPending(const CandidatePanelState& state) const;
    void showCandidates(const CandidatePanelState& state);
    void showCard(const CandidatePanelState& state);
    void rebuildButtons(const CandidatePanelLayout& layout, bool enabled);
    void setCardVisible(bool visible);
    void resizeKeepingTopLeft(double width, double height);
    void placeAt(const ScreenRect& anchor);
    void applyFrame();
    void showWithoutActivating();
    QRect toContent(const ScreenRect& frame) const;

    const screens::Screens& screens_;
    const CandidateTextMeasure& measure_;
    std::unique_ptr<QWidget> panel_;
    DisclosureButton* disclosure_;  // children of panel_
    LoadingSpinner* spinner_;
    QLabel* cardTitle_;
    QLabel* cardDetail_;
    std::vector<CandidateButton*> buttons_;
    Actions actions_;
    std::optional<CandidatePanelState> shown_;  // what the window shows now; none while hidden
    ScreenRect frame_{0, 0, 1, 1};
    int resizeCount_ = 0;
    int moveCount_ = 0;
};

}  // namespace orvane::ime
