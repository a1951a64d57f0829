// The 60-second wait after a code was sent, before another may be asked for.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include "base/scheduler.h"
#endif

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Idle (0 seconds, no timer) until start(); then 60 at once, one less each
// second, and idle again after 60 s. A new start() begins at 60 again.
// Destroying it (with its page) stops the timer.
//
// Thread use: the scheduler's thread (the GUI thread).
class SmsCodeCooldown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each form page owns its cooldown")
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)

public:
    static constexpr int kSeconds = 60;

    explicit SmsCodeCooldown(base::Scheduler& scheduler, QObject* parent = nullptr);

    int secondsLeft() const { return secondsLeft_; }
    bool isCounting() const { return secondsLeft_ > 0; }
    void start();

signals:
    void secondsLeftChanged();

private:
    void tick();
    void setSecondsLeft(int seconds);

    base::Scheduler& scheduler_;
    int secondsLeft_ = 0;
    base::TimerHandle timer_;
};

}  // namespace orvane::app::ui
