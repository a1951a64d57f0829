// A scripted workspace: running applications, a window list and deactivations.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/workspace/application_windows.h"

namespace orvane::workspace {

// Main thread only. deactivateApplication() delivers the notice to every
// live observation, as the system would on the main thread.
class FakeApplicationWindows final : public ApplicationWindows {
public:
    FakeApplicationWindows() : observers_(std::make_shared<Observers>()) {}

    std::optional<std::int64_t> runningApplicationProcessId(std::string_view bundleIdentifier) const override {
        const auto found = applications_.find(std::string(bundleIdentifier));
        if (found == applications_.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<WindowInfo>> onScreenWindows() const override { return windows_; }
    std::unique_ptr<Observation> observeApplicationDeactivation(std::function<void()> notice) override {
        // Keys start at 1 and are not reused, so ending one observation cannot remove the notice
        // of a later one.
        const int key = ++observers_->lastKey;
        observers_->notices.emplace(key, std::move(notice));
        return std::make_unique<FakeObservation>(observers_, key);
    }

    void setRunningApplication(std::string bundleIdentifier, std::int64_t processId) {
        applications_[std::move(bundleIdentifier)] = processId;
    }
    // None: the list cannot be read.
    void setOnScreenWindows(std::optional<std::vector<WindowInfo>> windows) { windows_ = std::move(windows); }
    void deactivateApplication() {
        const auto notices = observers_->notices;  // a notice may end its observation
        // Key order makes the notices run in the order they were registered; one registered during
        // delivery first runs at the next deactivation.
        for (const auto& [key, notice] : notices) notice();
    }
    // Counts live observations, since the destructor of each removes its entry: 2 registered and 1
    // destroyed gives 1.
    std::size_t observationCount() const { return observers_->notices.size(); }

private:
    // Held by shared_ptr so that observations can refer to it weakly, whichever of the two sides
    // is destroyed first.
    struct Observers {
        int lastKey = 0;
        std::map<int, std::function<void()>> notices;
    };
    class FakeObservation final : public Observation {
    public:
        FakeObservation(std::weak_ptr<Observers> observers, int key) : observers_(std::move(observers)), key_(key) {}
        ~FakeObservation() override {
            // An observation may outlive the fake; the lock then fails and there is nothing left
            // to erase.
            if (auto observers = observers_.lock()) observers->notices.erase(key_);
        }

    private:
        std::weak_ptr<Observers> observers_;
        int key_;
    };

    std::map<std::string, std::int64_t, std::less<>> applications_;
    // Starts as an empty list, which is a readable desktop without windows, unlike none.
    std::optional<std::vector<WindowInfo>> windows_ = std::vector<WindowInfo>{};
    std::shared_ptr<Observers> observers_;
};

}  // namespace orvane::workspace
