// Latest-wins job scheduling on the engine's serial queue.
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <optional>
#include <utility>

namespace orvane::engine {

// One per submitted job. The flag is atomic, so the probe is safe from the
// queue (and SQLite's progress callback) while another thread cancels; a
// decode polls it some ten thousand times, where a lock per poll showed in
// its profile.
class MacOSPinyinWorker::Token {
public:
    void cancel() { canceled_.store(true, std::memory_order_release); }
    bool isCanceled() const { return canceled_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> canceled_{false};
};

struct MacOSPinyinWorker::State {
    struct PendingJob {
        std::unique_ptr<EngineJob> job;
        std::shared_ptr<Token> token;
    };

    std::mutex lock;                     // guards the three fields below
    bool running = false;                // a drain is scheduled or running on the queue
    std::shared_ptr<Token> current;      // the token of the job being run
    std::optional<PendingJob> pending;  // the one job waiting to run

    void cancelOutstanding() {
        if (current) current->cancel();
        if (pending) pending->token->cancel();
    }
};

MacOSPinyinWorker::MacOSPinyinWorker(JobQueue& queue) : queue_(queue), state_(std::make_shared<State>()) {}

MacOSPinyinWorker::~MacOSPinyinWorker() { cancel(); }

void MacOSPinyinWorker::submit(std::unique_ptr<EngineJob> job) {
    bool drainScheduled = false;
    std::optional<State::PendingJob> replaced;  // dropped without ever running, outside the lock
    {
        std::lock_guard guard(state_->lock);
        state_->cancelOutstanding();
        replaced = std::exchange(state_->pending, State::PendingJob{std::move(job), std::make_shared<Token>()});
        drainScheduled = std::exchange(state_->running, true);
    }
    if (drainScheduled) return;  // the scheduled or running drain picks the new job up
    queue_.post([weakState = std::weak_ptr<State>(state_)] {
        if (auto state = weakState.lock()) drain(state);
    });
}

void MacOSPinyinWorker::cancel() {
    std::optional<State::PendingJob> dropped;  // destroyed outside the lock
    std::lock_guard guard(state_->lock);
    state_->cancelOutstanding();
    dropped = std::exchange(state_->pending, std::nullopt);
    // current stays set until the drain finishes; the job learns of it through its probe.
}

void MacOSPinyinWorker::drain(const std::shared_ptr<State>& state) {
    std::unique_lock guard(state->lock);
    while (state->pending) {
        State::PendingJob next = std::move(*state->pending);
        state->pending.reset();
        state->current = next.token;
        guard.unlock();
        if (!next.token->isCanceled()) {
            const std::shared_ptr<Token> token = next.token;
            next.job->run([token] { return token->isCanceled(); });
        }
        next.job.reset();  // the job's resources go before the next one starts
        guard.lock();
    }
    state->current.reset();
    state->running = false;
}

}  // namespace orvane::engine
