// The main-thread poster that tests (and the typing harness) pump by hand.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "base/main_thread_poster.h"

namespace orvane::base {

// Posted tasks wait until the test pumps; nothing runs by itself.
//
// Thread use: post from any thread; pump, runNext and the destructor on the
// thread that plays the main thread. Tasks run on the pumping thread, outside
// the poster's lock, so a task may post again. Tasks still waiting when the
// poster goes are destroyed unrun.
class ManualMainThreadPoster final : public MainThreadPoster {
public:
    ManualMainThreadPoster() = default;
    ManualMainThreadPoster(const ManualMainThreadPoster&) = delete;
    ManualMainThreadPoster& operator=(const ManualMainThreadPoster&) = delete;

    void post(Task task) override;

    // Runs the oldest waiting task; false when none waited.
    bool runNext();

    // Runs tasks until none waits, including those posted meanwhile; answers
    // how many ran.
    std::size_t pump();

    [[nodiscard]] std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;  // guarded by mutex_
};

}  // namespace orvane::base
