// Whole-input corrections of a mistyped input.
#pragma once

#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/entry.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::engine {

// Thread rules: engine queue only.
class CorrectionMatcher {
public:
    virtual ~CorrectionMatcher() = default;
    virtual std::vector<Entry> corrections(std::string_view letters, int limit,
                                           const CancellationProbe& cancelled) const = 0;
};

// No error tolerance: nothing corrected.
class NoCorrections final : public CorrectionMatcher {
public:
    std::vector<Entry> corrections(std::string_view, int, const CancellationProbe&) const override { return {}; }
};

}  // namespace orvane::engine
