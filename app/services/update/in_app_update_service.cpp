// Starting an update through the platform's software updater.
#include "app/services/update/in_app_update_service.h"

namespace orvane::app {

QCoro::Task<> InAppUpdateService::startMacosUpdate(QString feedUrl) {
    updater_.setFeedUrl(feedUrl);
    updater_.setScheduledCheckInterval(std::chrono::seconds(0));
    co_await updater_.checkForUpdatesInForeground();
}

}  // namespace orvane::app
