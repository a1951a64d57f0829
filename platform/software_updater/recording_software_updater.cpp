// The recording fake of the software updater.
#include "platform/software_updater/recording_software_updater.h"

#include <utility>

namespace orvane::software_updater {

// Logs each call, then throws the armed failure if it is meant for that call; a failure meant for
// another call stays armed, and one that is thrown is used up.
void RecordingSoftwareUpdater::record(Call call, std::string argument) {
    records_.push_back({call, std::move(argument)});
    if (failure_ && failure_->first == call) {
        const std::string message = std::move(failure_->second);
        failure_.reset();
        throw SoftwareUpdaterError(message);
    }
}

void RecordingSoftwareUpdater::setFeedUrl(const QString& feedUrl) {
    record(Call::setFeedUrl, feedUrl.toStdString());
}

void RecordingSoftwareUpdater::setScheduledCheckInterval(std::chrono::seconds interval) {
    record(Call::setScheduledCheckInterval, std::to_string(interval.count()));
}

// QCoro tasks start eagerly, so the call is recorded before anyone awaits it, while an armed
// failure surfaces on the await.
QCoro::Task<> RecordingSoftwareUpdater::checkForUpdatesInForeground() {
    record(Call::checkForUpdatesInForeground, {});
    co_return;
}

// Only one failure is held: arming a second replaces the first, even for a different Call.
void RecordingSoftwareUpdater::failNext(Call call, std::string message) {
    failure_.emplace(call, std::move(message));
}

}  // namespace orvane::software_updater
