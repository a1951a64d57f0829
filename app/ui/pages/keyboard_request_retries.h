// Asking for the on-screen keyboard again and again while a field keeps the
// focus: some systems drop the first requests while a page is still moving
// in, so one focus gives up to seven requests over about eight seconds.
#pragma once

#include "base/scheduler.h"

#include <array>
#include <chrono>
#include <functional>

namespace orvane::app::ui {

// Thread use: the scheduler's thread (the GUI thread).
class KeyboardRequestRetries {
public:
    using Request = std::function<void()>;
    using StillFocused = std::function<bool()>;

    // The waits after attempts 0 to 5; attempt 6 is the last.
    static constexpr std::array<std::chrono::milliseconds, 6> kDelays{
        std::chrono::milliseconds(90),   std::chrono::milliseconds(260),  std::chrono::milliseconds(620),
        std::chrono::milliseconds(1200), std::chrono::milliseconds(2200), std::chrono::milliseconds(3600)};

    KeyboardRequestRetries(base::Scheduler& scheduler, Request request);

    // Attempt 0 now, replacing any chain under way. Each attempt asks only
    // while `stillFocused` holds, and the chain ends at the first that does not.
    void start(StillFocused stillFocused);
    void stop() { next_.cancel(); }
    bool isPending() const { return next_.isActive(); }

private:
    void attempt(std::size_t index);

    base::Scheduler& scheduler_;
    Request request_;
    StillFocused stillFocused_;
    base::TimerHandle next_;
};

}  // namespace orvane::app::ui
