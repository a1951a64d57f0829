// Building, filling, sizing and placing the candidate panel's window.
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"

#include <QPainter>

#include <algorithm>

#include "macos/DizadUzazar/windows/surface_fonts.h"
#include "macos/DizadUzazar/windows/surface_palette.h"

namespace orvane::ime {
namespace {

using M = CandidatePanelMeasures;

// The panel's content: the rounded translucent background.
class PanelSurface final : public QWidget {
public:
    // Shows the candidate panel as a frameless window that does not take focus, holding either
    // candidate buttons or a loading or failure card. Each render picks one path: hide, card,
    // disable the buttons in place, or a full candidate layout; it then remembers the state so the
    // next one can be compared with it. Both full paths resize the panel first, then place the
    // children, then move the panel to the anchor. The panel's frame is kept with y growing
    // upwards and is flipped only when handed to Qt.
    PanelSurface() {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        paintSurfaceBackground(painter, rect(), SurfacePalette::of(palette()));
    }
};

QLabel* cardLabel(QWidget* parent, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

}  // namespace

QtCandidatePanelWindow::QtCandidatePanelWindow(const screens::Screens& screens, const CandidateTextMeasure& measure,
                                               base::Scheduler& scheduler)
    : screens_(screens), measure_(measure), panel_(std::make_unique<PanelSurface>()) {
    panel_->setAccessibleName(QStringLiteral("候选词"));
    disclosure_ = new DisclosureButton(panel_.get());
    disclosure_->hide();
    // The action is looked up at the click, so it may be set or replaced after construction; an
    // empty one makes the click do nothing.
    QObject::connect(disclosure_, &QAbstractButton::clicked, panel_.get(), [this] {
        if (actions_.toggleExpanded) actions_.toggleExpanded();
    });
    spinner_ = new LoadingSpinner(scheduler, panel_.get());
    spinner_->hide();
    cardTitle_ = cardLabel(panel_.get(), surfaceFont(13, QFont::DemiBold));
    cardDetail_ = cardLabel(panel_.get(), surfaceFont(11));
    applyFrame();
}

QtCandidatePanelWindow::~QtCandidatePanelWindow() = default;

void QtCandidatePanelWindow::setActions(Actions actions) { actions_ = std::move(actions); }

void QtCandidatePanelWindow::render(const CandidatePanelState& state) {
    if (!state.visible) {
        spinner_->stop();
        panel_->hide();
        // With no remembered state, the next visible one cannot pass for a mere pending change.
        // The buttons are kept and can be reused then.
        shown_.reset();
        return;
    }
    if (state.card != PanelCard::none) {
        showCard(state);
    } else if (isOnlyNowPending(state)) {
        // The stale candidates stay where they are, disabled: nothing to lay out.
        for (CandidateButton* button : buttons_) button->setEnabled(false);
    } else if (!state.candidates.empty()) {
        showCandidates(state);
    }
    shown_ = state;
    showWithoutActivating();
}

bool QtCandidatePanelWindow::isOnlyNowPending(const CandidatePanelState& state) const {
    // After a hide or a card there are no candidates on show to leave in place.
    if (!shown_ || !state.pending || shown_->card != PanelCard::none) return false;
    CandidatePanelState before = *shown_;
    // With the flag and the anchor made equal, the comparison fails on any other difference, such
    // as new candidates or another expanded state, which then gets a full layout.
    before.pending = true;
    before.anchor = state.anchor;  // a pending panel does not move
    return before == state;
}

void QtCandidatePanelWindow::showCandidates(const CandidatePanelState& state) {
    setCardVisible(false);
    const CandidatePanelLayout layout =
        layoutCandidatePanel(state, measure_, candidatePanelScreenWidth(state.anchor, screens_));
    // Must come before the children are placed, since toContent flips against the panel's current
    // height.
    resizeKeepingTopLeft(layout.width, layout.height);
    rebuildButtons(layout, !state.pending);
    if (layout.disclosureFrame) {
        disclosure_->setGeometry(toContent(*layout.disclosureFrame));
        disclosure_->configure(state.expanded, QString::fromStdString(layout.disclosureTooltip));
        disclosure_->show();
    } else {
        disclosure_->hide();
    }
    placeAt(state.anchor);
}

// Buttons whose tooltip equals the candidate are reused, each once; the rest
// go. Removed buttons are deleted later, as one may be the button whose click
// led here.
void QtCandidatePanelWindow::rebuildButtons(const CandidatePanelLayout& layout, bool enabled) {
    std::vector<CandidateButton*> setAside = std::move(buttons_);
    // A moved-from vector has no promised content, so it is emptied before being refilled.
    buttons_.clear();
    for (const CandidateButtonLayout& entry : layout.buttons) {
        const QString text = QString::fromStdString(entry.text);
        const auto reusable = std::find_if(setAside.begin(), setAside.end(), [&text](CandidateButton* button) {
            // A slot already taken is null, so two candidates with the same text get two buttons.
            return button != nullptr && button->toolTip() == text;
        });
        CandidateButton* button = nullptr;
        if (reusable != setAside.end()) {
            button = *reusable;
            *reusable = nullptr;
        } else {
            button = new CandidateButton(panel_.get());
            QObject::connect(button, &QAbstractButton::clicked, panel_.get(), [this, button] {
                // The index is read at the click, because configure gives a reused button a new
                // one.
                if (actions_.selectCandidate) actions_.selectCandidate(button->index());
            });
        }
        button->configure(entry);
        button->setEnabled(enabled);
        button->setGeometry(toContent(entry.frame));
        button->show();
        buttons_.push_back(button);
    }
    for (CandidateButton* leftover : setAside) {
        if (leftover == nullptr) continue;
        leftover->hide();
        leftover->deleteLater();
    }
}

void QtCandidatePanelWindow::showCard(const CandidatePanelState& state) {
    for (CandidateButton* button : buttons_) {
        button->hide();
        button->deleteLater();
    }
    // The pointers are dropped at once, as they would dangle after the deferred deletion and the
    // next candidate layout would try to reuse them.
    buttons_.clear();
    disclosure_->hide();
    resizeKeepingTopLeft(M::kCardWidth, M::kCardHeight);
    const bool failed = state.card == PanelCard::failed;
    // These frames count y from the bottom of the card, so the detail at 13 lies below the title
    // at 32.
    spinner_->setGeometry(toContent({14, 20, 22, 22}));
    cardTitle_->setGeometry(toContent({46, 32, 216, 18}));
    cardDetail_->setGeometry(toContent({46, 13, 216, 16}));
    cardTitle_->setText(failed ? QStringLiteral("完整词库加载失败") : QStringLiteral("正在加载完整词库"));
    cardDetail_->setText(failed ? QStringLiteral("请重新切换输入法后重试")
                                : QStringLiteral("正在读取词库与输入索引，请稍候…"));
    QPalette detailPalette = cardDetail_->palette();
    detailPalette.setColor(QPalette::WindowText, SurfacePalette::of(panel_->palette()).secondary);
    cardDetail_->setPalette(detailPalette);
    setCardVisible(true);
    // The failure card keeps the spinner hidden: nothing is loading any more.
    spinner_->setVisible(!failed);
    if (failed) {
        spinner_->stop();
    } else {
        spinner_->start();
    }
    placeAt(state.anchor);
}

// Hiding the card also stops the spinner, so no timer runs behind the candidates. Showing it
// leaves the spinner alone; showCard decides that by the kind of card.
void QtCandidatePanelWindow::setCardVisible(bool visible) {
    cardTitle_->setVisible(visible);
    cardDetail_->setVisible(visible);
    if (!visible) {
        spinner_->hide();
        spinner_->stop();
    }
}

void QtCandidatePanelWindow::resizeKeepingTopLeft(double width, double height) {
    if (frame_.width == width && frame_.height == height) return;
    // y is the bottom edge, so a change of height has to shift it: at y 100 and height 40 the top
    // is 140, and growing to 60 gives y 80 with the top still at 140.
    frame_ = {frame_.x, frame_.y + frame_.height - height, width, height};
    ++resizeCount_;
    applyFrame();
}

void QtCandidatePanelWindow::placeAt(const ScreenRect& anchor) {
    // Placement depends on the panel's size, so callers resize first. An unchanged origin returns
    // early and is not counted as a move.
    const events::ScreenPoint origin = placeCandidatePanel(frame_.width, frame_.height, anchor, screens_);
    if (origin.x == frame_.x && origin.y == frame_.y) return;
    frame_.x = origin.x;
    frame_.y = origin.y;
    ++moveCount_;
    applyFrame();
}

void QtCandidatePanelWindow::applyFrame() {
    // The flip uses the primary screen's height, whichever screen the panel is on.
    const ScreenRect onScreen = screens::toTopLeftOrigin(frame_, screens::primaryHeight(screens_.screens()));
    panel_->setGeometry(QRectF(onScreen.x, onScreen.y, onScreen.width, onScreen.height).toRect());
}

void QtCandidatePanelWindow::showWithoutActivating() {
    if (!panel_->isVisible()) panel_->show();
    panel_->update();
}

QRect QtCandidatePanelWindow::toContent(const ScreenRect& frame) const {
    // The same flip within the panel: a child at y 20 with height 22 in a panel 60 high gets its
    // top at 60 - 20 - 22 = 18.
    const ScreenRect flipped = screens::toTopLeftOrigin(frame, frame_.height);
    return QRectF(flipped.x, flipped.y, flipped.width, flipped.height).toRect();
}

}  // namespace orvane::ime
