// A reference service on a free loopback port, a network manager and a
// virtual scheduler whose time follows the real time of the test at a chosen
// speed, so a client's 10 s and 120 s limits pass in milliseconds while the
// real sockets still do their work.
#pragma once

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace orvane::testing {

class ReferenceServiceFixture : public ::testing::Test {
public:
    void SetUp() override {
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value()) << started.error.toStdString();
        baseUrl = started.baseUrl->toString().toStdString();
    }

    void TearDown() override { drainEvents(); }

    // Deferred deletions and queued events, so nothing outlives the test.
    static void drainEvents() {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Runs `task` to its end; virtual time moves `speed` times as fast as real
    // time. Gives up after `realLimit` of real time.
    template <typename T>
    T run(QCoro::Task<T> task, double speed = 1.0, std::chrono::milliseconds realLimit = std::chrono::seconds(20)) {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        bool finished = false;
        [](QCoro::Task<T> inner, auto& value, std::exception_ptr& error, bool& finished) -> QCoro::Task<> {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(inner);
                    value = true;
                } else {
                    value.emplace(co_await std::move(inner));
                }
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        }(std::move(task), value, error, finished);
        pumpUntil([&] { return finished; }, speed, realLimit);
        if (!finished) throw std::runtime_error("the call did not finish in time");
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return std::move(*value);
    }

    // Turns the event loop (and virtual time) until `done` holds or the real
    // limit passes.
    template <typename Predicate>
    void pumpUntil(Predicate done, double speed = 1.0, std::chrono::milliseconds realLimit = std::chrono::seconds(20)) {
        using RealClock = std::chrono::steady_clock;
        const auto giveUpAt = RealClock::now() + realLimit;
        auto last = RealClock::now();
        QCoreApplication::processEvents();
        while (!done() && RealClock::now() < giveUpAt) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const auto now = RealClock::now();
            const auto elapsed = std::chrono::duration_cast<base::Microseconds>(now - last);
            last = now;
            scheduler.advanceBy(base::Microseconds(static_cast<std::int64_t>(elapsed.count() * speed)));
        }
    }

    // Turns the event loop for a while of real time.
    void pumpFor(std::chrono::milliseconds duration, double speed = 1.0) {
        pumpUntil([] { return false; }, speed, duration);
    }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    QNetworkAccessManager network;
    tools::ReferenceService service;
    std::string baseUrl;
};

// The exception `task` ends with, as E; fails the test when it ends otherwise.
template <typename E, typename Fixture, typename T>
std::optional<E> failureOf(Fixture& fixture, QCoro::Task<T> task, double speed = 1.0) {
    try {
        fixture.run(std::move(task), speed);
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected error: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "the call succeeded";
    return std::nullopt;
}

}  // namespace orvane::testing
