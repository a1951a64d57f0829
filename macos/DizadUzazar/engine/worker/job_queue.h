// The engine's serial queue as the workers and the input method see it.
#pragma once

#include <functional>
#include <memory>

#include "macos/DizadUzazar/engine/worker/engine_job.h"

namespace orvane::engine {

// Jobs and tasks run one at a time, in the order they were added or posted,
// whichever of the two calls queued them. The threaded form (SerialQueue)
// runs them on its own thread; the manual one (ManualJobQueue) when a test
// steps it.
//
// Thread rules: add and post may be called from any thread, also from a task
// the queue is running.
class JobQueue {
public:
    virtual ~JobQueue() = default;

    // Runs a job that nothing cancels: preparation, learning and clearing are
    // added this way, so no decode overlaps them.
    virtual void add(std::unique_ptr<EngineJob> job) = 0;
    virtual void post(std::function<void()> task) = 0;

    // True while called from a job or task this queue runs; for debug checks.
    [[nodiscard]] virtual bool isCurrent() const = 0;
};

}  // namespace orvane::engine
