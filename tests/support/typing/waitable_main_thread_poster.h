// A main-thread poster the test pumps by hand and can wait on, for an engine
// running on its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "base/main_thread_poster.h"

namespace orvane::testing::typing {

// Thread use: post from any thread; pump, waitForTask and the destructor on
// the test's thread. Tasks run outside the lock (a task may post again);
// tasks still waiting at the end are destroyed unrun.
class WaitableMainThreadPoster final : public base::MainThreadPoster {
public:
    void post(Task task) override;
    // Runs every waiting task, including those posted meanwhile; how many ran.
    std::size_t pump();
    // Blocks until a task waits or `limit` passes; true when one waits.
    [[nodiscard]] bool waitForTask(std::chrono::milliseconds limit);
    [[nodiscard]] std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> tasks_;  // guarded by mutex_
};

}  // namespace orvane::testing::typing
