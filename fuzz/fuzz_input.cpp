// Carving one fuzz input into parts.
#include "fuzz/fuzz_input.h"

namespace orvane::fuzz {

// Each take cuts its part off the front of bytes_ without copying, so parts live only as long as
// the caller's buffer.
std::uint8_t FuzzInput::takeByte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
}

std::string_view FuzzInput::takeUntilNul() {
    const std::size_t nul = bytes_.find('\0');
    if (nul == std::string_view::npos) return rest();
    const std::string_view part = bytes_.substr(0, nul);
    // For "ab\0cd", nul is 2, so three bytes go and "cd" stays.
    bytes_.remove_prefix(nul + 1);
    return part;
}

std::string_view FuzzInput::rest() {
    const std::string_view part = bytes_;
    bytes_ = {};
    return part;
}

}  // namespace orvane::fuzz
