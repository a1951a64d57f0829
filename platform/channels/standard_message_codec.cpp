// A whole message is one value with nothing after it.
#include "platform/channels/standard_message_codec.h"

#include "platform/channels/wire_format.h"

namespace orvane::channels {

ByteBuffer StandardMessageCodec::encode(const Value& value) {
    ByteBuffer out;
    wire::writeValue(out, value);
    return out;
}

DecodeResult<Value> StandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
    wire::Reader reader(bytes);
    DecodeResult<Value> value = reader.readValue();
    if (!value.ok()) return value;
    if (auto trailing = reader.checkAtEnd()) return *std::move(trailing);
    return value;
}

}  // namespace orvane::channels
