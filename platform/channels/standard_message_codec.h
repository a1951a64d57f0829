// The standard message codec: values to bytes and back, in the layout the UI
// toolkit on the other side of a channel reads and writes.
#pragma once

#include "platform/channels/decode_result.h"
#include "platform/channels/value.h"

#include <cstdint>
#include <span>

namespace orvane::channels {

// Format (every number little-endian; offsets for alignment count from the
// start of the whole message, so a value inside an envelope aligns against the
// envelope's first byte):
//
//   value   := type-byte payload
//   type  0 null         (no payload)
//         1 true, 2 false (no payload)
//         3 int32        4 bytes
//         4 int64        8 bytes
//         6 float64      padding to a multiple of 8, then 8 bytes IEEE 754
//         7 string       size, then that many bytes of UTF-8
//         8 uint8 list   size, then the bytes
//         9 int32 list   size, padding to 4, then size * 4 bytes
//        10 int64 list   size, padding to 8, then size * 8 bytes
//        11 float64 list size, padding to 8, then size * 8 bytes
//        12 list         size, then that many values
//        13 map          size, then that many key value, value value pairs
//        14 float32 list size, padding to 4, then size * 4 bytes
//   size    := one byte n < 254 | 254 then uint16 | 255 then uint32
//
// Type 5 (a big integer as hexadecimal text) is neither written nor accepted:
// no caller here has such numbers. The writer pads with zero bytes and uses the
// shortest size form; the reader accepts any padding bytes and any size form.
//
// The reader refuses, with the offset and a reason: a missing or unknown type
// byte, a size or payload running past the end, a string that is not valid
// UTF-8, a map with two equal keys, nesting deeper than kMaxNestingDepth (so
// hostile input cannot exhaust the stack), and bytes left after the value. It
// never reads past the end of its input.
class StandardMessageCodec {
public:
    static constexpr int kMaxNestingDepth = 128;

    static ByteBuffer encode(const Value& value);
    static DecodeResult<Value> decode(std::span<const std::uint8_t> bytes);
};

}  // namespace orvane::channels
