// The capsules drawn with Qt Widgets.
#pragma once

#include "macos/Runner/overlay/overlay_capsule_widget.h"
#include "macos/Runner/overlay/overlay_panels.h"

#include <QFont>

#include <memory>

class QLabel;
class QPushButton;

namespace orvane::host {

// Both capsules are made on first use and kept. Main thread only.
class QtOverlayPanels final : public OverlayPanels {
public:
    QtOverlayPanels();
    ~QtOverlayPanels() override;

    void setButtonHandler(ButtonHandler handler) override { handler_ = std::move(handler); }
    void showMain(const OverlayPresentation& shown, const std::optional<screens::Rect>& frame) override;
    double measureNotice(const std::string& notice) const override;
    void showNotice(const std::string& notice, const screens::Rect& frame) override;
    void hideNotice() override;
    void hideAll() override;

    // For tests and screenshots; null before first use.
    OverlayCapsuleWidget* mainPanel() const { return panel_.get(); }
    OverlayCapsuleWidget* noticePanel() const { return noticePanel_.get(); }

    static QFont noticeFont();

private:
    OverlayCapsuleWidget& ensurePanel();
    void renderCompact(const OverlayPresentation& shown);
    void renderTextResult(const OverlayPresentation& shown);
    QPushButton* makeButton(const OverlayButton& button, const QString& style, const QFont& font);

    ButtonHandler handler_;
    std::unique_ptr<OverlayCapsuleWidget> panel_;
    std::unique_ptr<OverlayCapsuleWidget> noticePanel_;
};

// `text` cut to fit `width` on one line, at the given end.
QString elidedLine(const QString& text, const QFont& font, int width, Truncation truncation);
// `text` wrapped to at most `lines` lines of `width`, the last one cut at its tail.
QString elidedLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace orvane::host
