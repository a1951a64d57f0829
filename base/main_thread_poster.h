// Hands work to the main thread from any thread: the hop back from a
// background queue (the engine's results, preparation outcomes).
#pragma once

#include <functional>

namespace orvane::base {

// Thread use: post may be called from any thread, also from a task the poster
// is running; tasks run on the main thread, one at a time, in the order they
// were posted. A task may outlive whatever it captures: capture weakly
// (base/lifetime_guard.h) and check after the hop.
class MainThreadPoster {
public:
    using Task = std::function<void()>;

    virtual ~MainThreadPoster() = default;

    virtual void post(Task task) = 0;
};

}  // namespace orvane::base
