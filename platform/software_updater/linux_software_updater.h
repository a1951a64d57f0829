// The software updater on Linux: it reads the appcast and says whether a
// newer build is offered. It never downloads, installs or runs anything, so a
// foreground check that finds a newer build fails: it cannot update in place.
#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QUrl>
#include <QVersionNumber>

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "platform/software_updater/software_updater.h"

class QNetworkAccessManager;

namespace orvane::software_updater {

// What a foreground check found: the feed's newest release against the
// running build.
struct UpdateCheckResult {
    enum class Outcome { upToDate, updateAvailable };
    Outcome outcome = Outcome::upToDate;
    QString version;       // the newest release's build, as the feed gives it
    QString shortVersion;  // the version users see; may be empty
    qint64 sizeBytes = 0;
    bool isSigned = false;
    bool operator==(const UpdateCheckResult&) const = default;
};

// A check fetches the feed once: https, or http to a loopback host only; no
// redirects (a 3xx fails the check); at most kMaximumFeedBytes, within
// kFeedDeadline on the scheduler. Only a zero interval is ever asked for, so
// no scheduled checks run; the interval is kept for what the caller reads.
//
// Thread use: the main thread. Checks still running when the updater is
// destroyed end without touching it.
class LinuxSoftwareUpdater : public QObject, public SoftwareUpdater {
    Q_OBJECT
public:
    static constexpr qint64 kMaximumFeedBytes = 1024 * 1024;
    static constexpr std::chrono::seconds kFeedDeadline{30};

    struct Collaborators {
        QNetworkAccessManager& network;
        base::Scheduler& scheduler;
        // The running build ("43"), the bundle's CFBundleVersion.
        QString runningVersion;
    };

    explicit LinuxSoftwareUpdater(Collaborators collaborators, QObject* parent = nullptr);

    void setFeedUrl(const QString& feedUrl) override;
    void setScheduledCheckInterval(std::chrono::seconds interval) override;
    // Reports the result (lastResult(), checkFinished) first; then, when a
    // newer build is offered, fails with SoftwareUpdaterError saying it
    // cannot be installed in place. Up to date is a success.
    QCoro::Task<> checkForUpdatesInForeground() override;

    std::chrono::seconds scheduledCheckInterval() const { return interval_; }
    // The last check that succeeded; nothing before one has.
    const std::optional<UpdateCheckResult>& lastResult() const { return lastResult_; }

signals:
    void checkFinished(const orvane::software_updater::UpdateCheckResult& result);

private:
    QCoro::Task<QByteArray> fetchFeed(QUrl feedUrl);

    QNetworkAccessManager& network_;
    base::Scheduler& scheduler_;
    QVersionNumber runningVersion_;
    QUrl feedUrl_;
    std::chrono::seconds interval_{0};
    std::optional<UpdateCheckResult> lastResult_;
    base::LifetimeGuard lifetime_;  // last member
};

}  // namespace orvane::software_updater
