// The panel's expand/collapse button: a painted chevron (the system's symbol
// images do not exist here), down while collapsed, up while expanded.
#pragma once

#include <QAbstractButton>

namespace orvane::ime {

// Main thread only.
class DisclosureButton final : public QAbstractButton {
public:
    explicit DisclosureButton(QWidget* parent);

    // The chevron's direction and the tooltip, also its accessible name.
    void configure(bool expanded, const QString& tooltip);
    bool pointsUp() const { return expanded_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool expanded_ = false;
};

}  // namespace orvane::ime
