// The standard method codec: method calls and their answers as bytes, built
// from values of the standard message codec.
#pragma once

#include "platform/channels/decode_result.h"
#include "platform/channels/method_call.h"
#include "platform/channels/method_response.h"

#include <cstdint>
#include <span>

namespace orvane::channels {

// Format (values as in standard_message_codec.h, alignment counted from the
// first byte of the whole message):
//
//   call     := value(string method name) value(arguments)
//   envelope := 0x00 value(result)                                  success
//             | 0x01 value(string code) value(string or null message)
//                    value(details)                                  error
//   not implemented := the empty reply (zero bytes)
//
// Anything else, including bytes after the last value, is refused.
class StandardMethodCodec {
public:
    static ByteBuffer encodeMethodCall(const MethodCall& call);
    static DecodeResult<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

    static ByteBuffer encodeSuccessEnvelope(const Value& result);
    static ByteBuffer encodeErrorEnvelope(const MethodError& error);
    // The reply bytes for any response; not-implemented gives the empty reply.
    static ByteBuffer encodeResponse(const MethodResponse& response);
    // Accepts envelopes and the empty reply.
    static DecodeResult<MethodResponse> decodeResponse(std::span<const std::uint8_t> bytes);
};

}  // namespace orvane::channels
