// Reading and writing single values of the standard message codec inside a
// larger buffer; shared by the message and method codecs. The layout is
// described in standard_message_codec.h.
#pragma once

#include "platform/channels/decode_result.h"
#include "platform/channels/value.h"

#include <cstdint>
#include <span>

namespace orvane::channels::wire {

void writeValue(ByteBuffer& out, const Value& value);

// Reads values one after another from a buffer. Alignment is computed against
// the start of the span, which must therefore be the start of the message.
// After an error the position is unspecified: stop reading.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    DecodeResult<std::uint8_t> readByte();
    DecodeResult<Value> readValue();
    // An error when bytes remain after what was read.
    std::optional<DecodeError> checkAtEnd() const;
    std::size_t offset() const { return offset_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace orvane::channels::wire
