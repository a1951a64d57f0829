// The settle loops of the two ways a test runs the engine queue.
#pragma once

#include "tests/support/typing/fake_input_system.h"
#include "tests/support/typing/waitable_main_thread_poster.h"

namespace orvane::testing::typing {

// Everything on the test's thread: a poster with pump() (counting the tasks
// it ran) and a queue with runNext() (base::ManualMainThreadPoster and
// engine::ManualJobQueue, for instance).
template <typename Poster, typename Queue>
SettleLoop manualSettleLoop(Poster& poster, Queue& queue, base::VirtualScheduler& scheduler) {
    return SettleLoop{
        .pumpMainThread = [&poster] { return poster.pump() > 0; },
        .runNextEngineJob = [&queue] { return queue.runNext(); },
        .waitForMainThreadTask = {},
        .scheduler = &scheduler,
    };
}

// The engine on its own thread: results arrive on the waitable poster.
inline SettleLoop threadedSettleLoop(WaitableMainThreadPoster& poster, base::VirtualScheduler& scheduler) {
    return SettleLoop{
        .pumpMainThread = [&poster] { return poster.pump() > 0; },
        .runNextEngineJob = {},
        .waitForMainThreadTask = [&poster](std::chrono::milliseconds limit) { return poster.waitForTask(limit); },
        .scheduler = &scheduler,
    };
}

}  // namespace orvane::testing::typing
