// Feeds the channel codecs the bytes that arrive over a method channel: a
// standard-codec message, a method call, or a call's reply envelope.
//
// Input: a mode byte (modulo 3: message, call, reply), then the bytes.
//
// Checks: what decodes encodes to bytes that decode to the same thing, and
// re-encoding those gives the same bytes (the writer's form is canonical).
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/channels/standard_message_codec.h"
#include "platform/channels/standard_method_codec.h"

#include <span>

namespace orvane::fuzz::channel_message {
namespace {

using channels::ByteBuffer;

// `decode(bytes)`; when it succeeds, its encoding must decode again and encode
// to the same bytes.
template <typename Decode, typename Encode>
void decodeAndReencode(std::span<const std::uint8_t> bytes, Decode decode, Encode encode) {
    const auto decoded = decode(bytes);
    if (!decoded.ok()) {
        requireThat(decoded.error().offset <= bytes.size(), "a refusal points past the input");
        return;
    }
    const ByteBuffer written = encode(decoded.value());
    const auto reread = decode(std::span<const std::uint8_t>(written));
    requireThat(reread.ok(), "encoded bytes do not decode");
    requireThat(encode(reread.value()) == written, "encoded bytes decode to something else");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t mode = input.takeByte() % 3;
    const std::string_view rest = input.rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    using channels::StandardMessageCodec;
    using channels::StandardMethodCodec;
    switch (mode) {
        case 0: decodeAndReencode(bytes, StandardMessageCodec::decode, StandardMessageCodec::encode); break;
        case 1:
            decodeAndReencode(bytes, StandardMethodCodec::decodeMethodCall, StandardMethodCodec::encodeMethodCall);
            break;
        default:
            decodeAndReencode(bytes, StandardMethodCodec::decodeResponse, StandardMethodCodec::encodeResponse);
            break;
    }
    return 0;
}

}  // namespace orvane::fuzz::channel_message
