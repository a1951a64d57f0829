// Who a controller is, for the objects that remember one without owning it.
#pragma once

#include <cstdint>

namespace orvane::ime {

// Handed out once per controller by the process context and never reused, so
// an owner that went away is never mistaken for a newer controller that
// happens to live at the same address.
enum class ControllerId : std::uint64_t {};

}  // namespace orvane::ime
