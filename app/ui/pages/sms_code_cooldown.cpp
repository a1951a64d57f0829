// One tick a second on the scheduler until the wait is over.
#include "app/ui/pages/sms_code_cooldown.h"

#include <chrono>

namespace orvane::app::ui {

SmsCodeCooldown::SmsCodeCooldown(base::Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

void SmsCodeCooldown::start() {
    timer_.cancel();
    setSecondsLeft(kSeconds);
    timer_ = scheduler_.scheduleRepeating(std::chrono::seconds(1), [this] { tick(); });
}

// The last tick cancels its own timer; the running callback still finishes.
void SmsCodeCooldown::tick() {
    if (secondsLeft_ > 1) {
        setSecondsLeft(secondsLeft_ - 1);
        return;
    }
    timer_.cancel();
    setSecondsLeft(0);
}

void SmsCodeCooldown::setSecondsLeft(int seconds) {
    if (seconds == secondsLeft_) return;
    secondsLeft_ = seconds;
    emit secondsLeftChanged();
}

}  // namespace orvane::app::ui
