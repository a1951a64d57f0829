// Waiting for what a background thread or another process does, with a deadline.
#pragma once

#include <chrono>
#include <thread>

namespace orvane::testing {

// Polls `condition` until it holds, for up to 20 s (sanitizer builds and
// child processes start slowly); false when it never did.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace orvane::testing
