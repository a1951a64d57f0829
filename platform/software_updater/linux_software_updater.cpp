// Fetching and judging the appcast.
#include "platform/software_updater/linux_software_updater.h"

#include "base/net/http_exchange.h"
#include "base/net/network_error.h"
#include "base/net/permitted_origin.h"
#include "base/qt/with_timeout.h"
#include "platform/software_updater/appcast_release.h"

#include <QNetworkAccessManager>

namespace orvane::software_updater {
namespace {

// Fetches the appcast, picks its newest release and compares it with the running build. A check
// needs a feed URL set beforehand and a readable running version; it goes from fetchFeed() through
// newestAppcastRelease() to judged(). The result is stored and signalled before a newer build is
// turned into an error, so listeners hear of it either way. Network failures are reworded by
// failCheck(), while an unreadable feed throws its own SoftwareUpdaterError.
[[noreturn]] void failCheck(const std::string& why) {
    throw SoftwareUpdaterError("the update check failed: " + why);
}

// Both versions are normalised, so a feed's 44.0 against a running 44 is up to date and is
// reported as "44". A release older than the running build counts as up to date too.
UpdateCheckResult judged(const AppcastRelease& newest, const QVersionNumber& running) {
    return UpdateCheckResult{
        .outcome = newest.version > running ? UpdateCheckResult::Outcome::updateAvailable
                                            : UpdateCheckResult::Outcome::upToDate,
        .version = newest.version.toString(),
        .shortVersion = newest.shortVersion,
        .sizeBytes = newest.lengthBytes,
        .isSigned = newest.isSigned(),
    };
}

// A foreground check is where the platform's updater would download and
// install; here that step is missing, and the caller must hear so.
SoftwareUpdaterError cannotInstall(const UpdateCheckResult& result) {
    // Build 45 with the short version 1.2 reads "build 45 (1.2)".
    std::string release = "build " + result.version.toStdString();
    if (!result.shortVersion.isEmpty()) release += " (" + result.shortVersion.toStdString() + ")";
    return SoftwareUpdaterError(release + " is offered, but this system cannot install updates in place");
}

}  // namespace

// An unreadable running version is not refused here: it becomes a null version, and each check
// then fails on it.
LinuxSoftwareUpdater::LinuxSoftwareUpdater(Collaborators collaborators, QObject* parent)
    : QObject(parent),
      network_(collaborators.network),
      scheduler_(collaborators.scheduler),
      runningVersion_(parseDottedVersion(collaborators.runningVersion)) {}

void LinuxSoftwareUpdater::setFeedUrl(const QString& feedUrl) {
    const QUrl url(feedUrl, QUrl::StrictMode);
    // The URL is not quoted back: a misconfigured one might carry credentials.
    if (!base::isPermittedOrigin(url)) {
        throw SoftwareUpdaterError("the feed URL must be https (http only to a loopback host)");
    }
    // Reached only for a permitted URL, so a refused one leaves the earlier feed in place.
    feedUrl_ = url;
}

void LinuxSoftwareUpdater::setScheduledCheckInterval(std::chrono::seconds interval) { interval_ = interval; }

QCoro::Task<> LinuxSoftwareUpdater::checkForUpdatesInForeground() {
    // This is a coroutine, so these errors reach the caller when it awaits the task, not at the
    // call itself.
    if (feedUrl_.isEmpty()) failCheck("no feed URL is set");
    if (runningVersion_.isNull()) failCheck("the running build has no dotted version to compare");
    const QVersionNumber running = runningVersion_;
    // Must be taken before the first suspension, since the updater may be destroyed while the feed
    // is on its way.
    const base::LifetimeWatch alive = lifetime_.watch();
    const QByteArray feed = co_await fetchFeed(feedUrl_);
    const UpdateCheckResult result = judged(newestAppcastRelease(feed), running);
    // Members are touched from here on, so a destroyed updater has to end the check first; the
    // parsing above uses only locals.
    if (!alive) co_return;
    lastResult_ = result;
    emit checkFinished(result);
    if (result.outcome == UpdateCheckResult::Outcome::updateAvailable) throw cannotInstall(result);
}

// The URL comes by value, so the coroutine keeps its own copy if setFeedUrl() is called while the
// fetch is running.
QCoro::Task<QByteArray> LinuxSoftwareUpdater::fetchFeed(QUrl feedUrl) {
    base::HttpReply reply;
    try {
        reply = co_await base::exchangeHttp(network_, scheduler_, QNetworkRequest(feedUrl), base::HttpMethod::Get, {},
                                            {kFeedDeadline, base::DeadlineScope::WholeExchange, kMaximumFeedBytes});
    } catch (const base::TimeoutError& error) {
        failCheck(std::string("the feed did not arrive in time: ") + error.what());
    } catch (const base::ReplyTooLarge& error) {
        failCheck(std::string("the feed is too large: ") + error.what());
    } catch (const base::NetworkError& error) {
        failCheck(std::string("the feed could not be fetched: ") + error.what());
    }
    if (reply.status >= 300 && reply.status <= 399) {
        failCheck("the feed answered with a redirect (" + std::to_string(reply.status) + "), which is not followed");
    }
    if (!reply.isSuccess()) failCheck("the feed answered with status " + std::to_string(reply.status));
    co_return reply.body;
}

}  // namespace orvane::software_updater
