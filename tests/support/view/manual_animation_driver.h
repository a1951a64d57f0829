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

    // Since the timer last started the driver: Qt stops it when no animation
    // runs and adds this to the time it had then, so time stepped before a
    // restart must not count again.
    qint64 elapsed() const override { return elapsed_; }

protected:
    void start() override {
        elapsed_ = 0;
        QAnimationDriver::start();
    }

private:
    qint64 elapsed_ = 0;
};

}  // namespace orvane::testing
