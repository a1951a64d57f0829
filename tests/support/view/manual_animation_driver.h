// An animation driver that moves only when a test steps it.
#pragma once

#include <QAnimationDriver>

#include <chrono>

namespace orvane::testing {

// Installed, it drives every Qt Quick and QVariantAnimation of the process:
// animations stand still until step() moves them on by exactly that time.
class ManualAnimationDriver final : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    void step(std::chrono::milliseconds duration) {
        elapsed_ += duration.count();
        advance();
    }

    qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};

}  // namespace orvane::testing
