// One candidate of the panel: its label ("1 " to "9 " on the current page)
// and text, highlighted in the selected colour, clipped to its column.
#pragma once

#include <QAbstractButton>

#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

namespace orvane::ime {

// The tooltip is the candidate text, by which the panel reuses the button
// when a page move keeps it. Main thread only.
class CandidateButton final : public QAbstractButton {
public:
    explicit CandidateButton(QWidget* parent);

    // Text, label, index, highlight and accessible name from the layout.
    void configure(const CandidateButtonLayout& layout);

    int index() const { return index_; }
    bool isHighlighted() const { return highlighted_; }
    const QString& label() const { return label_; }
    const QString& candidateText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_ = 0;
    bool highlighted_ = false;
    QString label_;
    QString text_;
};

}  // namespace orvane::ime
