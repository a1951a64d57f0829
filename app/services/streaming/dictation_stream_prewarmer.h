// Keeps one streaming session open ahead of the next dictation (the standby
// session) and hands it over when a dictation starts with the same request.
#pragma once

#include "app/services/streaming/dictation_stream_session.h"
#include "base/clock.h"
#include "base/lifetime_guard.h"
#include "base/qt/shared_promise.h"

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane::app {

// States: idle (no entry), preparing (an entry whose opening runs), standing
// by (an entry with an open session), backing off (no entry, retry-after in
// the future). An entry ends claimed by take, reset, or expired when its
// session ends unclaimed (which counts as a failure). At most one standby
// session is opened or held at a time: the cancellation of a reset one is
// awaited before the next opening starts.
//
// The key is opaque here and compared for equality only. The caller forms it
// from everything that shapes a request, the access token included: it is a
// secret and never logged.
//
// No error leaves the prewarmer. Thread use: the main thread only.
class DictationStreamPrewarmer {
public:
    using SessionPointer = std::shared_ptr<DictationStreamSession>;
    // Opens a session without audio whose transcripts go to the given callback.
    using Opener = std::function<QCoro::Task<SessionPointer>(TranscriptCallback)>;

    static constexpr base::Microseconds kStandbyTime = std::chrono::seconds(240);
    static constexpr std::array<base::Microseconds, 4> kBackOffDelays = {
        std::chrono::seconds(5), std::chrono::seconds(15), std::chrono::seconds(30), std::chrono::seconds(60)};

    explicit DictationStreamPrewarmer(const base::Clock& clock);
    DictationStreamPrewarmer(const DictationStreamPrewarmer&) = delete;
    DictationStreamPrewarmer& operator=(const DictationStreamPrewarmer&) = delete;
    ~DictationStreamPrewarmer();

    // Completes when the standby for `key` is open or has been given up.
    QCoro::Task<> ensure(std::string key, Opener opener);

    // The standby session when its key matches and it is younger than 240 s
    // and still open; from then on it is the caller's, and its transcripts go
    // to `onTranscript`. None otherwise (the caller opens its own).
    QCoro::Task<SessionPointer> take(std::string key, TranscriptCallback onTranscript);

    // Drops the standby and cancels its session in the background.
    void reset();

    // Stops for good; completes once the standby session is cancelled.
    QCoro::Task<> dispose();

private:
    // Where the standby session's transcripts go: nowhere until claimed. Shared
    // by the entry and the session's callback, and holding neither, so the
    // route outlives the entry once the caller owns the session.
    struct TranscriptRoute {
        TranscriptCallback onTranscript;
    };

    struct StandbyEntry {
        std::string key;
        base::SteadyTime created;
        // None when the opening failed or was abandoned; never an error.
        base::SharedPromise<SessionPointer> session;
        std::shared_ptr<TranscriptRoute> route = std::make_shared<TranscriptRoute>();
        bool claimed = false;
        bool reset = false;
    };

    QCoro::Task<> prepare(std::shared_ptr<StandbyEntry> entry, Opener opener);
    void watchForExpiry(const SessionPointer& session, const std::shared_ptr<StandbyEntry>& entry);
    void expire(const std::shared_ptr<StandbyEntry>& entry);
    void backOff();
    bool isStale(const StandbyEntry& entry) const;

    const base::Clock& clock_;
    std::shared_ptr<StandbyEntry> entry_;
    std::shared_ptr<base::SharedPromise<>> cleanup_;
    std::optional<base::SteadyTime> retryAfter_;
    int failures_ = 0;  // 1 to 4 once any has happened
    bool disposed_ = false;
    base::LifetimeGuard lifetime_;  // last: dies first
};

}  // namespace orvane::app
