// The general pasteboard, as far as the host reads it so far.
#pragma once

#include <cstdint>

namespace orvane::pasteboard {

// Threads: main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Grows by at least one with every change of the contents, by anyone.
    virtual std::int64_t changeCount() const = 0;
};

// For tests: a count the test moves.
class FakePasteboard final : public Pasteboard {
public:
    std::int64_t count = 0;
    std::int64_t changeCount() const override { return count; }
};

}  // namespace orvane::pasteboard
