// The lexicon folder owns the public-lexicon sync of the input method.
//
// The public-lexicon sync: fetches the service's public vocabulary for the
// input method and uploads the phrases the input method learned.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QCoro/QCoroTask>

#include "app/services/store/local_store.h"
#include "base/clock.h"
#include "base/instant.h"
#include "base/json_reader.h"
#include "base/qt/local_calendar.h"
#include "base/qt/shared_promise.h"
#include "base/scheduler.h"

class QNetworkAccessManager;

namespace orvane::app {

// A run that failed: a refused payload, a failed request, an outbox that is
// no list. The message is the user-facing text where there is one.
class LexiconSyncError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One instance per process, created by the library's entry and handed to its
// users. A run checks the version document at most every 30 s per base URL,
// installs a new payload only after every check passed, and uploads the
// eligible outbox entries in batches of 100; the sent marker is written only
// when every batch was confirmed.
//
// Thread use: the main thread. The service must outlive its runs.
class PublicLexiconService {
public:
    static constexpr const char* kProjectKey = "duvur-odozu-vidaru";
    static constexpr qint64 kMaximumPayloadBytes = 2'097'152;
    static constexpr std::size_t kBatchSize = 100;

    struct Collaborators {
        // For the service's own LocalStore; its lexiconFolder is the shared folder.
        LocalStore::Collaborators store;
        base::Scheduler* scheduler = nullptr;  // required: request deadlines
        // The service's base URL from the settings; the settings' own by
        // default (tests point it at a loopback service on a free port).
        std::function<std::string(const AppSettings&)> baseUrlOf = [](const AppSettings& settings) {
            return settings.apiBaseUrl;
        };
    };

    explicit PublicLexiconService(Collaborators collaborators);
    ~PublicLexiconService();
    PublicLexiconService(const PublicLexiconService&) = delete;
    PublicLexiconService& operator=(const PublicLexiconService&) = delete;

    // Joins the run in progress, or starts one. Fails with the run's error;
    // callers that do not wait start it through base::detach.
    QCoro::Task<> sync();

    // The stored status object; an empty one when the file is missing or
    // holds anything but a JSON object (the next run then downloads).
    base::Json status() const;

    // The payload's term list, or LexiconSyncError with the first failed
    // check's message.
    static base::Json validatePayload(const base::Json& payload);

    // False while the last check against `baseUrl` began less than 30 s before `now`.
    bool shouldCheckVersion(std::string_view baseUrl, base::Instant now) const;

    // The outbox entries that may be uploaded, in outbox order.
    static base::Json eligibleContributions(const base::Json& outbox, base::Instant now,
                                            const base::LocalCalendar& calendar);

    // Lower-case hex SHA-256 of [baseUrl, sorted texts of the items with
    // their top-level keys sorted]: independent of the outbox order.
    static std::string contributionFingerprint(const base::Json& items, std::string_view baseUrl);

private:
    struct Run;

    QCoro::Task<> settleRun(std::shared_ptr<base::SharedPromise<>> promise);
    QCoro::Task<> runOnce();
    QCoro::Task<> checkVersion(Run& run);
    QCoro::Task<> downloadAndInstall(Run& run);
    QCoro::Task<> uploadContributions(Run& run);
    QCoro::Task<bool> identityUnchanged(const Run& run);
    QCoro::Task<std::optional<AuthSession>> currentIdentity();

    LocalStore store_;
    const base::Clock& clock_;
    base::LocalCalendar calendar_;
    base::Scheduler& scheduler_;
    std::function<std::string(const AppSettings&)> baseUrlOf_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::shared_ptr<base::SharedPromise<>> syncInFlight_;
    std::optional<base::Instant> lastVersionCheckAt_;
    std::optional<std::string> lastVersionCheckServer_;
};

}  // namespace orvane::app
