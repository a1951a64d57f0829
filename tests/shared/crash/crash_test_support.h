// Helpers of the crash reporter tests: fixtures, folders, a lock held by
// another process, and driving a coroutine over real network on virtual time.
#pragma once

#include "base/virtual_scheduler.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/types.h>

namespace orvane::crash::testing {

std::filesystem::path fixtureFolder();
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);
// A fresh empty folder under the test's HOME.
std::filesystem::path freshFolder(const std::string& name);
// File names in `folder` ending with `suffix`, sorted.
std::vector<std::string> namesEndingWith(const std::filesystem::path& folder, const std::string& suffix);

// Three new empty files "<stem>-<n>.json" in `folder`, their names in the
// order a pass lists them (which is the file system's, not the names').
std::vector<std::string> threeNamesInListingOrder(const std::filesystem::path& folder, const std::string& stem);

// A child process holding the flock of "queue.lock" in a folder until destroyed.
class LockHoldingChild {
public:
    explicit LockHoldingChild(const std::filesystem::path& queueFolder);
    ~LockHoldingChild();
    LockHoldingChild(const LockHoldingChild&) = delete;
    LockHoldingChild& operator=(const LockHoldingChild&) = delete;

private:
    pid_t pid_ = -1;
    int release_ = -1;  // closing it lets the child go
};

// Runs the event loop for `ms` milliseconds of real time.
void spinEventLoop(int ms);

namespace detail {
template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

template <typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::shared_ptr<std::optional<Stored<T>>> result) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result->emplace(true);
    } else {
        result->emplace(co_await std::move(task));
    }
}
}  // namespace detail

// Runs `task` to its end: real event processing (the loopback service answers
// in real time) while virtual time stands still unless `advance` is given, in
// which case the scheduler is moved on by it once, right after the start.
template <typename T>
T runToEnd(base::VirtualScheduler& scheduler, QCoro::Task<T> task,
           std::optional<base::Microseconds> advance = std::nullopt) {
    auto result = std::make_shared<std::optional<detail::Stored<T>>>();
    detail::store(std::move(task), result);
    QCoreApplication::processEvents();
    scheduler.runDue();
    if (advance) scheduler.advanceBy(*advance);
    for (int turn = 0; !result->has_value(); ++turn) {
        if (turn > 3000) throw std::runtime_error("runToEnd: task unfinished after about 30 s");
        spinEventLoop(10);
        scheduler.runDue();
    }
    if constexpr (!std::is_void_v<T>) return std::move(**result);
}

}  // namespace orvane::crash::testing
