// The loading card's small indeterminate spinner, turned by the scheduler.
#pragma once

#include <QWidget>

#include "base/scheduler.h"

namespace orvane::ime {

// Main thread only; the scheduler must outlive the spinner.
class LoadingSpinner final : public QWidget {
public:
    LoadingSpinner(base::Scheduler& scheduler, QWidget* parent);

    void start();
    void stop();
    bool isSpinning() const { return turning_.isActive(); }
    int phase() const { return phase_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kSpokes = 12;

    base::Scheduler& scheduler_;
    base::TimerHandle turning_;
    int phase_ = 0;
};

}  // namespace orvane::ime
