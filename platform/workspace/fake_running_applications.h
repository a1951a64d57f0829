// A scripted registry of running applications with an activation log.
#pragma once

#include "platform/workspace/running_applications.h"

#include <map>
#include <vector>

namespace orvane::workspace {

// Main thread only.
class FakeRunningApplications final : public RunningApplications {
public:
    static constexpr std::int32_t kHostProcess = 100;

    FakeRunningApplications() : notices_(std::make_shared<Notices>()) {
        // The host is registered from the start, so it can be found and activated before any
        // scripting. The identifier's default initializer has already run by then.
        addApplication({kHostProcess, hostBundleIdentifier_, false});
    }

    std::optional<RunningApplication> frontmostApplication() override {
        if (!frontmost_) return std::nullopt;
        // Looked up afresh, so a change to the entry shows at once; an id that was never added
        // gives none even though it is in front.
        return runningApplication(*frontmost_);
    }
    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) override {
        const auto found = applications_.find(processIdentifier);
        if (found == applications_.end()) return std::nullopt;
        return found->second;
    }
    bool activateIgnoringOtherApps(std::int32_t processIdentifier) override {
        // Logged before the check, so refused attempts appear in activations() as well.
        activations_.push_back(processIdentifier);
        const auto found = applications_.find(processIdentifier);
        // Unknown and terminated applications cannot come to the front this way, and frontmost_
        // keeps its earlier value.
        if (found == applications_.end() || found->second.terminated) return false;
        frontmost_ = processIdentifier;
        return true;
    }
    std::optional<std::string> hostBundleIdentifier() const override { return hostBundleIdentifier_; }

    std::unique_ptr<Observation> observeHostBecameActive(std::function<void()> notice) override {
        return observe(notices_->becameActive, std::move(notice));
    }
    std::unique_ptr<Observation> observeMachineWoke(std::function<void()> notice) override {
        return observe(notices_->woke, std::move(notice));
    }

    // --- scripting ---
    void addApplication(RunningApplication application) {
        applications_[application.processIdentifier] = std::move(application);
    }
    // Brings an application (or nothing) to the front, as the user would.
    void setFrontmost(std::optional<std::int32_t> processIdentifier) { frontmost_ = processIdentifier; }
    // Moves the front without logging an activation or sending a notice; hostBecameActive() does
    // the latter.
    void setHostFrontmost() { frontmost_ = kHostProcess; }
    // The application quits but may still be asked about, as terminated.
    void terminate(std::int32_t processIdentifier) { applications_[processIdentifier].terminated = true; }
    void setHostBundleIdentifier(std::optional<std::string> identifier) {
        // Copied here and moved on the next line, so that hostBundleIdentifier() and the host's
        // entry keep the same value.
        hostBundleIdentifier_ = identifier;
        applications_[kHostProcess].bundleIdentifier = std::move(identifier);
    }
    void hostBecameActive() { deliver(notices_->becameActive); }
    void machineWoke() { deliver(notices_->woke); }

    const std::vector<std::int32_t>& activations() const { return activations_; }
    std::size_t observationCount() const { return notices_->becameActive.size() + notices_->woke.size(); }

private:
    using NoticeMap = std::map<int, std::function<void()>>;
    struct Notices {
        // One counter serves both maps.
        int lastKey = 0;
        NoticeMap becameActive;
        NoticeMap woke;
    };
    class FakeObservation final : public Observation {
    public:
        FakeObservation(std::weak_ptr<Notices> notices, NoticeMap Notices::*map, int key)
            : notices_(std::move(notices)), map_(map), key_(key) {}
        ~FakeObservation() override {
            // Does nothing once the fake itself is gone.
            if (auto notices = notices_.lock()) ((*notices).*map_).erase(key_);
        }

    private:
        std::weak_ptr<Notices> notices_;
        // A pointer to member rather than to the map: the map is reached through the locked
        // Notices, so no address is kept that could outlive it.
        NoticeMap Notices::*map_;
        int key_;
    };

    std::unique_ptr<Observation> observe(NoticeMap& map, std::function<void()> notice) {
        const int key = ++notices_->lastKey;
        map.emplace(key, std::move(notice));
        // Compares addresses to learn which of the two maps was passed, since the observation
        // needs it as a member of Notices.
        NoticeMap Notices::*member = &map == &notices_->woke ? &Notices::woke : &Notices::becameActive;
        return std::make_unique<FakeObservation>(notices_, member, key);
    }
    static void deliver(const NoticeMap& map) {
        // Erasing from the live map during the loop could invalidate its iterator. The copy runs
        // in key order, which is registration order.
        const NoticeMap copy = map;  // a notice may end an observation
        for (const auto& [key, notice] : copy) notice();
    }

    std::optional<std::string> hostBundleIdentifier_ = "com.plaxon.revazodozidir";
    std::map<std::int32_t, RunningApplication> applications_;
    std::optional<std::int32_t> frontmost_;
    std::vector<std::int32_t> activations_;
    std::shared_ptr<Notices> notices_;
};

}  // namespace orvane::workspace
