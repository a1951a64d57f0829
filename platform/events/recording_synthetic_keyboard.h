// Synthetic keystrokes for tests: every posted event is recorded with its
// process and the time it was posted; each step can be made to fail.
#pragma once

#include "platform/events/synthetic_keyboard.h"

#include <functional>
#include <memory>

namespace orvane::events {

// Main thread only.
class RecordingSyntheticKeyboard final : public SyntheticKeyboard {
public:
    struct Posted {
        std::int32_t processIdentifier = 0;
        SyntheticKeyEvent event;
        std::int64_t atMicroseconds = 0;  // on the clock the test gave

        friend bool operator==(const Posted&, const Posted&) = default;
    };

    // `now` stamps each posted event (0 when none is given).
    explicit RecordingSyntheticKeyboard(std::function<std::int64_t()> now = nullptr)
        : state_(std::make_shared<State>()) {
        state_->now = std::move(now);
    }

    std::unique_ptr<SyntheticKeySource> createSource() override {
        if (state_->sourceFails) return nullptr;
        return std::make_unique<Source>(state_);
    }

    void setSourceFails(bool fails) { state_->sourceFails = fails; }
    // Events made by any source fail while set: key-up ones only, or all.
    void setKeyUpCreationFails(bool fails) { state_->keyUpFails = fails; }
    const std::vector<Posted>& posted() const { return state_->posted; }

private:
    struct State {
        std::function<std::int64_t()> now;
        bool sourceFails = false;
        bool keyUpFails = false;
        std::vector<Posted> posted;
    };
    class Source final : public SyntheticKeySource {
    public:
        explicit Source(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::optional<SyntheticKeyEvent> createKeyboardEvent(std::uint16_t keyCode, KeyDirection direction) override {
            if (direction == KeyDirection::up && state_->keyUpFails) return std::nullopt;
            return SyntheticKeyEvent{keyCode, direction, 0};
        }
        void postToProcess(std::int32_t processIdentifier, const SyntheticKeyEvent& event) override {
            state_->posted.push_back({processIdentifier, event, state_->now ? state_->now() : 0});
        }

    private:
        std::shared_ptr<State> state_;
    };
    std::shared_ptr<State> state_;
};

}  // namespace orvane::events
