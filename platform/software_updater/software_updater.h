// The platform's software updater: it reads an appcast feed and offers the
// newest release to the user. The application only points it at a feed, sets
// how often it checks on its own and asks it to check now.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include <QCoro/QCoroTask>
#include <QString>

namespace orvane::software_updater {

// Why the updater refused a call or a check failed, in one line.
class SoftwareUpdaterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thread use: the main thread.
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;

    // Throws SoftwareUpdaterError for a URL the updater will not read.
    virtual void setFeedUrl(const QString& feedUrl) = 0;
    // Zero turns scheduled checks off.
    virtual void setScheduledCheckInterval(std::chrono::seconds interval) = 0;
    // A check the user asked for, in the foreground; fails with
    // SoftwareUpdaterError when the feed cannot be fetched or read.
    virtual QCoro::Task<> checkForUpdatesInForeground() = 0;
};

}  // namespace orvane::software_updater
