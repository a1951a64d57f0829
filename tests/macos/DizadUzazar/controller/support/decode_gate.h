// A gate the engine thread waits at inside the decode of one input, until
// the test opens it: the test types on while that decode is under way.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

namespace orvane::ime::testing {

// Install atDecode as the fake engine's decode hook. Thread use: atDecode on
// the engine thread, the rest on the test's; the gate must outlive the
// engine thread's decodes.
class DecodeGate {
public:
    // The decode of `input` waits from now on, until open().
    void closeFor(std::string input) {
        const std::lock_guard lock(mutex_);
        input_ = std::move(input);
    }
    void atDecode(std::string_view input) {
        std::unique_lock lock(mutex_);
        if (input != input_) return;
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Blocks until the engine thread waits at the gate (or has passed it).
    void waitUntilEntered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string input_;     // guarded by mutex_
    bool entered_ = false;  // guarded by mutex_
    bool open_ = false;     // guarded by mutex_
};

}  // namespace orvane::ime::testing
