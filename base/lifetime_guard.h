// A weak token that tells deferred work whether its owner still exists.
//
// A coroutine or queued job that may outlive its owner takes a watch before
// it suspends and checks it after every wait, before touching the owner:
//
//   QCoro::Task<> Controller::refreshQuota() {
//       const base::LifetimeWatch alive = lifetime_.watch();
//       const Quota quota = co_await client_.fetchQuota();
//       if (!alive) co_return;  // the controller went away meanwhile
//       quota_ = quota;
//   }
//
// Declare the guard as the owner's LAST member: members are destroyed in
// reverse order, so the watch is already dead while the other members are
// torn down, and work resumed from one of their destructors sees the owner as
// gone. For QObjects a QPointer does the same job.
#pragma once

#include <memory>

namespace orvane::base {

class LifetimeWatch;

// Thread use: create, watch and destroy on the owner's thread; watches are
// checked on that thread too (a check on another thread could race with the
// owner's destruction right after it).
class LifetimeGuard {
public:
    LifetimeGuard() : token_(std::make_shared<Token>()) {}
    // Copies and moves would tie a watch to the wrong owner.
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    LifetimeWatch watch() const;

private:
    struct Token {};
    std::shared_ptr<Token> token_;
    friend class LifetimeWatch;
};

class LifetimeWatch {
public:
    bool isAlive() const { return !token_.expired(); }
    explicit operator bool() const { return isAlive(); }

private:
    friend class LifetimeGuard;
    explicit LifetimeWatch(std::weak_ptr<LifetimeGuard::Token> token) : token_(std::move(token)) {}
    std::weak_ptr<LifetimeGuard::Token> token_;
};

inline LifetimeWatch LifetimeGuard::watch() const { return LifetimeWatch(token_); }

}  // namespace orvane::base
