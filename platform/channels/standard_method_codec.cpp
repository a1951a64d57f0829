// Method calls and reply envelopes on top of the value layout.
#include "platform/channels/standard_method_codec.h"

#include "platform/channels/wire_format.h"

namespace orvane::channels {
namespace {

// Turns method calls and replies into bytes and back as a run of values in one buffer. Encoders
// append to a single ByteBuffer and decoders read through a single wire::Reader, because padding
// is counted from the first byte of the message. Decoding stops at the first fault and returns it
// with its offset, and a message counts as read only once the reader stands at its end. A reply of
// zero bytes has no tag, so it is handled before the tag is read.
constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;

// Expects the tag byte to be consumed already and leaves the check for trailing bytes to
// decodeResponse.
DecodeResult<MethodResponse> decodeErrorEnvelope(wire::Reader& reader) {
    // Taken before the read, which moves the reader on, so a wrong kind is reported where the
    // value starts. With code "E" the code starts at offset 1 and takes type, size and one letter,
    // so the message starts at 4.
    const std::size_t codeOffset = reader.offset();
    auto code = reader.readValue();
    if (!code.ok()) return code.error();
    if (code.value().asString() == nullptr) return DecodeError{codeOffset, "error code is not a string"};

    const std::size_t messageOffset = reader.offset();
    auto message = reader.readValue();
    if (!message.ok()) return message.error();
    std::optional<std::string> messageText;
    if (const std::string* text = message.value().asString()) {
        messageText = *text;
    } else if (!message.value().isNull()) {
        return DecodeError{messageOffset, "error message is neither a string nor null"};
    }

    auto details = reader.readValue();
    if (!details.ok()) return details.error();
    return MethodResponse::failure(
        MethodError{*code.value().asString(), std::move(messageText), std::move(details).value()});
}

}  // namespace

ByteBuffer StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    ByteBuffer out;
    wire::writeValue(out, Value(call.method));
    wire::writeValue(out, call.arguments);
    return out;
}

DecodeResult<MethodCall> StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> bytes) {
    wire::Reader reader(bytes);
    auto name = reader.readValue();
    if (!name.ok()) return name.error();
    const std::string* method = name.value().asString();
    // The name is the first value of the message, hence offset 0.
    if (method == nullptr) return DecodeError{0, "method name is not a string"};
    auto arguments = reader.readValue();
    if (!arguments.ok()) return arguments.error();
    if (auto trailing = reader.checkAtEnd()) return *std::move(trailing);
    return MethodCall{*method, std::move(arguments).value()};
}

ByteBuffer StandardMethodCodec::encodeSuccessEnvelope(const Value& result) {
    // The braces make a buffer holding the tag; parentheses would take it as an element count. The
    // tag must be in the buffer before the value, since it shifts the padding: a double result has
    // its type byte at 1, padding at 2 to 7 and its number at 8.
    ByteBuffer out{kSuccessEnvelope};
    wire::writeValue(out, result);
    return out;
}

ByteBuffer StandardMethodCodec::encodeErrorEnvelope(const MethodError& error) {
    ByteBuffer out{kErrorEnvelope};
    wire::writeValue(out, Value(error.code));
    wire::writeValue(out, error.message ? Value(*error.message) : Value());
    wire::writeValue(out, error.details);
    return out;
}

ByteBuffer StandardMethodCodec::encodeResponse(const MethodResponse& response) {
    if (const Value* value = response.value()) return encodeSuccessEnvelope(*value);
    if (const MethodError* error = response.error()) return encodeErrorEnvelope(*error);
    // A response with neither a value nor an error is the not-implemented one.
    return {};
}

DecodeResult<MethodResponse> StandardMethodCodec::decodeResponse(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return MethodResponse::notImplemented();
    wire::Reader reader(bytes);
    const std::uint8_t tag = reader.readByte().value();  // present: bytes is not empty
    std::optional<DecodeResult<MethodResponse>> response;
    if (tag == kSuccessEnvelope) {
        auto result = reader.readValue();
        if (!result.ok()) return result.error();
        response.emplace(MethodResponse::success(std::move(result).value()));
    } else if (tag == kErrorEnvelope) {
        response.emplace(decodeErrorEnvelope(reader));
        // Returned before the trailing check, which would otherwise report the unread rest instead
        // of the real fault.
        if (!response->ok()) return *std::move(response);
    } else {
        return DecodeError{0, "unknown envelope tag " + std::to_string(tag)};
    }
    if (auto trailing = reader.checkAtEnd()) return *std::move(trailing);
    return *std::move(response);
}

}  // namespace orvane::channels
