// A handle that ends an observation when it is destroyed.
#pragma once

#include <functional>
#include <utility>

namespace orvane::prefs {

// Move-only. Destroying it (or reset()) stops the callbacks; when a callback is
// running on another thread at that moment, the destructor waits for it to
// return, so never destroy a subscription while holding a lock its callback
// takes. A callback may destroy its own subscription.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace orvane::prefs
