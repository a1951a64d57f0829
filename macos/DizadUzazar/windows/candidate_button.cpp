// Painting one candidate: highlight, label in the index font, text in the
// candidate font, centred and clipped.
#include "macos/DizadUzazar/windows/candidate_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "macos/DizadUzazar/windows/surface_fonts.h"
#include "macos/DizadUzazar/windows/surface_palette.h"

namespace orvane::ime {

// Shows one candidate as a clickable button that paints itself. The panel copies a layout entry
// into it through configure, which asks for a repaint, and painting then works from those copies,
// the enabled state and the palette. The same button can thus be filled again for another position
// without being rebuilt.
CandidateButton::CandidateButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void CandidateButton::configure(const CandidateButtonLayout& layout) {
    index_ = layout.index;
    highlighted_ = layout.highlighted;
    label_ = QString::fromStdString(layout.label);
    text_ = QString::fromStdString(layout.text);
    // The panel finds a button to reuse by comparing this tooltip with a candidate's text, so it
    // must stay the bare text without the label.
    setToolTip(text_);
    setAccessibleName(QString::fromStdString(layout.accessibleName));
    update();
}

void CandidateButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const SurfacePalette colors = SurfacePalette::of(palette());
    const QRectF bounds = rect();
    if (highlighted_) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, 6, 6);
        painter.fillPath(shape, selectedColor());
    }
    const QFont indexFont = candidateIndexFont();
    const QFont textFont = candidateTextFont();
    // With no label the width is 0 and the text alone is centred. In a column 60 wide, a label of
    // 10 and a text of 30 start at (60 - 10 - 30) / 2 = 10.
    const double labelWidth = label_.isEmpty() ? 0 : QFontMetricsF(indexFont).horizontalAdvance(label_);
    const double textWidth = QFontMetricsF(textFont).horizontalAdvance(text_);
    // Centred as one title; a title wider than the column starts at its left edge and is clipped.
    const double left = std::max(0.0, (bounds.width() - labelWidth - textWidth) / 2);
    painter.setClipRect(bounds);
    QColor labelColor = highlighted_ ? QColor(255, 255, 255) : colors.secondary;
    if (highlighted_) labelColor.setAlphaF(0.9f);
    const QColor textColor = highlighted_ ? QColor(255, 255, 255) : colors.label;
    // Set after the highlight is filled, so a disabled button fades its label and text but keeps
    // the highlight at full strength.
    if (!isEnabled()) painter.setOpacity(0.45);
    if (!label_.isEmpty()) {
        painter.setFont(indexFont);
        painter.setPen(labelColor);
        painter.drawText(QRectF(left, 0, labelWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
    }
    painter.setFont(textFont);
    painter.setPen(textColor);
    painter.drawText(QRectF(left + labelWidth, 0, bounds.width(), bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text_);
}

}  // namespace orvane::ime
