// The standby streaming session and its back-off.
#include "app/services/streaming/dictation_stream_prewarmer.h"

#include "base/qt/detach.h"

#include <algorithm>
#include <utility>

namespace orvane::app {
namespace {

using SessionPointer = DictationStreamPrewarmer::SessionPointer;

// Opens a standby session ahead of need, hands it over through take, and pauses for longer each
// time openings fail or sessions end unclaimed. ensure installs an entry and detaches prepare,
// which settles the entry's session promise; ensure, take and the cleanup wait on that promise.
// reset marks the entry and starts this coroutine, which cancels the session once its opening has
// settled and then settles the cleanup promise. The next prepare waits for that before it opens
// anything. Code that resumes after a wait must check the lifetime watch before touching members.
QCoro::Task<> cancelWhenOpened(base::SharedPromise<SessionPointer>::Awaiter opened,
                               std::shared_ptr<base::SharedPromise<>> cleanup) {
    try {
        if (const SessionPointer session = co_await opened) co_await session->cancel();
    } catch (...) {
        // Cleanup never fails; a session that cannot be cancelled is gone anyway.
    }
    cleanup->setValue();
}

std::shared_ptr<base::SharedPromise<>> settledPromise() {
    auto promise = std::make_shared<base::SharedPromise<>>();
    promise->setValue();
    return promise;
}

}  // namespace

DictationStreamPrewarmer::DictationStreamPrewarmer(const base::Clock& clock)
    : clock_(clock), cleanup_(settledPromise()) {}

DictationStreamPrewarmer::~DictationStreamPrewarmer() { reset(); }

// Age counts from the ensure call, opening time included; at exactly 240 s the entry is stale.
bool DictationStreamPrewarmer::isStale(const StandbyEntry& entry) const {
    return clock_.steadyNow() - entry.created >= kStandbyTime;
}

QCoro::Task<> DictationStreamPrewarmer::ensure(std::string key, Opener opener) {
    if (disposed_) co_return;
    if (const std::shared_ptr<StandbyEntry> current = entry_;
        current && current->key == key && !current->reset && !isStale(*current)) {
        // A second call for the same key joins the opening under way, and its own opener is not
        // used.
        co_await current->session.wait();
        co_return;
    }
    reset();
    if (retryAfter_ && clock_.steadyNow() < *retryAfter_) co_return;
    auto entry = std::make_shared<StandbyEntry>();
    entry->key = std::move(key);
    entry->created = clock_.steadyNow();
    entry_ = entry;
    base::detach(prepare(entry, std::move(opener)));
    co_await entry->session.wait();
}

QCoro::Task<> DictationStreamPrewarmer::prepare(std::shared_ptr<StandbyEntry> entry, Opener opener) {
    const base::LifetimeWatch alive = lifetime_.watch();
    // alive is tested first: once the prewarmer is gone, disposed_ must not be read.
    const auto abandoned = [&] { return !alive || entry->reset || disposed_; };
    const std::shared_ptr<base::SharedPromise<>> cleanup = cleanup_;
    co_await cleanup->wait();
    if (abandoned()) {
        entry->session.setValue(SessionPointer());
        co_return;
    }

    const TranscriptCallback forward = [route = entry->route](const std::string& text, TranscriptStage stage) {
        if (route->onTranscript) route->onTranscript(text, stage);
    };
    SessionPointer session;
    try {
        session = co_await opener(forward);
    } catch (...) {
        // A claimed entry's failure causes no back-off: take returns none and its caller opens its
        // own session.
        if (alive && !entry->reset && !entry->claimed && !disposed_) {
            backOff();
            if (entry_ == entry) entry_.reset();
        }
    }
    // Cancelled before the promise settles, so the cleanup waiting on that promise cannot finish
    // first.
    if (session && abandoned()) {
        co_await session->cancel();
        session.reset();
    }
    if (session) {
        watchForExpiry(session, entry);
        retryAfter_.reset();
    }
    entry->session.setValue(std::move(session));
}

void DictationStreamPrewarmer::watchForExpiry(const SessionPointer& session, const std::shared_ptr<StandbyEntry>& entry) {
    // Holds neither the session nor the entry, so a dropped standby is freed.
    base::detach([](QCoro::Task<DictationResponse> response, std::weak_ptr<StandbyEntry> weakEntry,
                    base::LifetimeWatch alive, DictationStreamPrewarmer* self) -> QCoro::Task<> {
        try {
            co_await std::move(response);
        } catch (const base::PromiseAbandoned&) {
            co_return;  // the session itself is gone: claimed or reset long ago
        } catch (...) {
            // A failed response ends the standby like a completed one.
        }
        const auto ended = weakEntry.lock();
        if (alive && ended) self->expire(ended);
    }(session->response(), entry, lifetime_.watch(), this));
}

void DictationStreamPrewarmer::expire(const std::shared_ptr<StandbyEntry>& entry) {
    if (entry->claimed || entry->reset) return;
    backOff();
    reset();
}

void DictationStreamPrewarmer::backOff() {
    // Successive failures wait 5, 15, 30 and then 60 s: going from 0 to 1 picks index 0, and from
    // the fourth failure on the count stays at 4, index 3.
    failures_ = std::clamp(failures_ + 1, 1, static_cast<int>(kBackOffDelays.size()));
    retryAfter_ = clock_.steadyNow() + kBackOffDelays[static_cast<std::size_t>(failures_ - 1)];
}

QCoro::Task<SessionPointer> DictationStreamPrewarmer::take(std::string key, TranscriptCallback onTranscript) {
    const std::shared_ptr<StandbyEntry> entry = entry_;
    if (!entry) co_return SessionPointer();
    if (entry->key != key || entry->reset || isStale(*entry)) {
        reset();
        co_return SessionPointer();
    }
    // Detached from entry_ before the wait, so a reset or ensure meanwhile cannot cancel the
    // session being handed over.
    entry_.reset();
    entry->claimed = true;
    entry->route->onTranscript = std::move(onTranscript);
    const base::LifetimeWatch alive = lifetime_.watch();
    SessionPointer session = co_await entry->session.wait();
    if (session && session->isOpen()) {
        // Only a session handed over open clears the count. A mere opening lifts retryAfter_
        // alone, so standbys that keep expiring back off longer.
        if (alive) failures_ = 0;
        co_return session;
    }
    if (session) co_await session->cancel();
    co_return SessionPointer();
}

void DictationStreamPrewarmer::reset() {
    const std::shared_ptr<StandbyEntry> entry = std::exchange(entry_, nullptr);
    if (!entry) return;
    entry->reset = true;
    // If an earlier cleanup still runs, this one ends after it, because the entry's prepare waits
    // for the earlier one before settling the session promise.
    cleanup_ = std::make_shared<base::SharedPromise<>>();
    base::detach(cancelWhenOpened(entry->session.wait(), cleanup_));
}

QCoro::Task<> DictationStreamPrewarmer::dispose() {
    disposed_ = true;
    reset();
    // With no entry to reset, this still waits for a cancellation begun earlier.
    const std::shared_ptr<base::SharedPromise<>> cleanup = cleanup_;
    co_await cleanup->wait();
}

}  // namespace orvane::app
