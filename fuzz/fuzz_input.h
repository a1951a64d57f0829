// Carving one fuzz input into the parts a harness feeds its parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane::fuzz {

// Reads front to back; every take succeeds, giving less (or nothing) once the
// bytes run out, so any input is a valid one.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

    // The next byte, 0 when none is left: picks a mode or a variant.
    std::uint8_t takeByte();
    // The bytes up to the next NUL (which is dropped), or all that is left.
    // For parts of text formats, where a NUL byte is never meaningful.
    std::string_view takeUntilNul();
    std::string_view rest();

private:
    std::string_view bytes_;
};

}  // namespace orvane::fuzz
