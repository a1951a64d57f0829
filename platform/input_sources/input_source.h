// One installed input source as the system describes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::input_sources {

// The system's status numbers: 0 is success; -50 is "bad parameter".
using Status = std::int32_t;
inline constexpr Status kStatusOk = 0;
inline constexpr Status kStatusBadParameter = -50;

// The five properties the input method reads. The system may leave any out;
// the accessors give what an absent one counts as (empty text, false).
struct InputSource {
    std::optional<std::string> sourceId;
    std::optional<std::string> modeId;  // absent for a source without modes
    std::optional<bool> isEnableCapable;
    std::optional<bool> isSelectCapable;
    std::optional<bool> isEnabled;

    std::string id() const { return sourceId.value_or(""); }
    std::string mode() const { return modeId.value_or(""); }
    bool enableCapable() const { return isEnableCapable.value_or(false); }
    bool selectCapable() const { return isSelectCapable.value_or(false); }
    bool enabled() const { return isEnabled.value_or(false); }

    friend bool operator==(const InputSource&, const InputSource&) = default;
};

}  // namespace orvane::input_sources
