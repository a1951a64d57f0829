// A text-input stand-in for tests: records every request with the clock's
// time.
#pragma once

#include "base/clock.h"
#include "platform/text_input/text_input.h"

#include <vector>

namespace orvane::text_input {

// Main thread only. The clock must outlive it; with a virtual clock the
// stamps are virtual time.
class RecordingTextInput final : public TextInput {
public:
    explicit RecordingTextInput(const base::Clock& clock) : clock_(clock) {}

    void show() override { showRequests_.push_back(clock_.steadyNow()); }

    // When each "show" request came, oldest first.
    const std::vector<base::SteadyTime>& showRequests() const { return showRequests_; }
    void clear() { showRequests_.clear(); }

private:
    const base::Clock& clock_;
    std::vector<base::SteadyTime> showRequests_;
};

}  // namespace orvane::text_input
