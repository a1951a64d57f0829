// The latest-wins runner of one input controller's engine jobs.
#pragma once

#include <memory>

#include "macos/DizadUzazar/engine/worker/engine_job.h"
#include "macos/DizadUzazar/engine/worker/job_queue.h"

namespace orvane::engine {

// Of the jobs submitted while one runs, only the newest runs next; the running
// one and every one submitted before the newest see their probes answer true
// from the moment something newer arrives or cancel() is called. A job is never
// interrupted from outside: it must poll its probe.
//
// Thread rules: submit, cancel and the destructor may be called from any thread
// and never wait for a job. Jobs run only on the worker's queue, one at a time.
// The worker's lock is the only lock; a token's flag is atomic.
class MacOSPinyinWorker {
public:
    // `queue` is the process's one engine queue (whoever builds the process
    // context owns it), shared by every worker, the preparation and the
    // learning; it must outlive the worker's jobs.
    explicit MacOSPinyinWorker(JobQueue& queue);
    // Cancels like cancel(); a drain already on the queue then finds no worker.
    ~MacOSPinyinWorker();
    MacOSPinyinWorker(const MacOSPinyinWorker&) = delete;
    MacOSPinyinWorker& operator=(const MacOSPinyinWorker&) = delete;

    void submit(std::unique_ptr<EngineJob> job);
    void cancel();

private:
    class Token;
    struct State;

    static void drain(const std::shared_ptr<State>& state);

    JobQueue& queue_;
    std::shared_ptr<State> state_;  // the queued drain holds it weakly
};

}  // namespace orvane::engine
