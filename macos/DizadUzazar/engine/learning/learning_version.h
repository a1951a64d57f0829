// The learning version: how decode results tell that learning changed since.
#pragma once

#include <cstdint>
#include <mutex>

namespace orvane::engine {

// Advanced by every learning change and every reload of the public lexicon;
// a snapshot carries the value it was computed under, and the input controller
// drops snapshots whose value is no longer current. It only grows and is not
// stored.
//
// Thread rules: the engine queue advances it; any thread may read it. Both
// happen under revisionLock_.
class LearningVersion {
public:
    std::int64_t current() const {
        std::lock_guard guard(revisionLock_);
        return storedLearningVersion_;
    }

    void advance() {
        std::lock_guard guard(revisionLock_);
        ++storedLearningVersion_;
    }

private:
    mutable std::mutex revisionLock_;
    std::int64_t storedLearningVersion_ = 0;
};

}  // namespace orvane::engine
