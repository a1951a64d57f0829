/*
 * Pins the byte layout of method calls and reply envelopes, then checks that decoding reverses
 * encoding and refuses damaged input. Calls run through encodeMethodCall and decodeMethodCall,
 * replies through encodeResponse and decodeResponse, and the separate success and error encoders
 * show what an envelope looks like inside. A decoder's result has to be asked ok() before value()
 * or error() is read. The tests share no state, so their order does not matter.
 */
#include "platform/channels/standard_method_codec.h"
#include "tests/platform/channels/codec_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::channels {
namespace {

TEST(StandardMethodCodec, WritesTheDocumentedBytes) {
    // 0x07 tags a string, 0x01 is its length and the last 0x00 is the null arguments value. A call
    // has no envelope byte in front.
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"m", Value()}), (ByteBuffer{0x07, 0x01, 'm', 0x00}));
    // The first 0x00 marks success, 0x03 tags a 32-bit integer, and 7 follows at once in
    // little-endian order.
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(std::int32_t{7}), (ByteBuffer{0x00, 0x03, 7, 0, 0, 0}));
    // The envelope byte counts for alignment: the double starts at offset 8.
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(1.0),
              (ByteBuffer{0x00, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    // After the 0x01 that marks an error come three values in fixed order: code, message, details.
    // The missing message and the null details take one 0x00 byte each.
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope({"e", std::nullopt, Value()}),
              (ByteBuffer{0x01, 0x07, 0x01, 'e', 0x00, 0x00}));
    // Not implemented is zero bytes long, which keeps it apart from success with null, whose reply
    // is the two bytes 0x00 0x00.
    EXPECT_EQ(StandardMethodCodec::encodeResponse(MethodResponse::notImplemented()), ByteBuffer{});
}

TEST(StandardMethodCodec, RoundTripsCallsAndEveryResponse) {
    const MethodCall call{"registerVoiceShortcuts", testing::everyKindNested()};
    const auto decodedCall = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
    ASSERT_TRUE(decodedCall.ok()) << decodedCall.error().describe();
    EXPECT_EQ(decodedCall.value(), call);

    // Neighbouring rows differ in ways a decoder could blur: no message against an empty one, and
    // success with null against not implemented.
    const std::vector<MethodResponse> responses = {
        MethodResponse::success(testing::everyKindNested()),
        MethodResponse::success(Value()),
        MethodResponse::failure({"clipboard_write_failed", "无法写入剪贴板", ValueMap{{"sequence", 3}}}),
        MethodResponse::failure({"no_message", std::nullopt, Value()}),
        MethodResponse::failure({"empty_message", "", Value()}),
        MethodResponse::notImplemented(),
    };
    for (const MethodResponse& response : responses) {
        const auto decoded = StandardMethodCodec::decodeResponse(StandardMethodCodec::encodeResponse(response));
        ASSERT_TRUE(decoded.ok()) << debugText(response) << ": " << decoded.error().describe();
        EXPECT_EQ(decoded.value(), response);
    }
}

TEST(StandardMethodCodec, RefusesMalformedCallsAndEnvelopes) {
    struct Case {
        const char* name;
        ByteBuffer bytes;
        // Matched as a substring of the decoder's reason, so the wording around it can change
        // without breaking a row.
        std::string reasonPart;
    };
    // The first row holds a well-formed integer 1 where the name belongs, so it is refused for its
    // kind and not for its length.
    const std::vector<Case> calls = {
        {"name is not a string", {0x03, 1, 0, 0, 0, 0x00}, "method name is not a string"},
        {"no arguments value", {0x07, 0x01, 'm'}, "input ends"},
        {"trailing bytes", {0x07, 0x01, 'm', 0x00, 0x00}, "bytes left"},
    };
    for (const Case& c : calls) {
        const auto decoded = StandardMethodCodec::decodeMethodCall(c.bytes);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_NE(decoded.error().reason.find(c.reasonPart), std::string::npos) << c.name << ": "
                                                                                 << decoded.error().describe();
    }
    // The bytes before each defect are well formed, so the expected reason names that defect and
    // not an earlier one.
    const std::vector<Case> envelopes = {
        {"unknown tag", {0x02, 0x00}, "unknown envelope tag 2"},
        {"success without a value", {0x00}, "input ends"},
        {"success with trailing bytes", {0x00, 0x00, 0x00}, "bytes left"},
        {"error code not a string", {0x01, 0x00, 0x00, 0x00}, "error code is not a string"},
        {"error message not a string", {0x01, 0x07, 0x01, 'e', 0x01, 0x00}, "neither a string nor null"},
        {"error without details", {0x01, 0x07, 0x01, 'e', 0x00}, "input ends"},
        {"error with a fourth value", {0x01, 0x07, 0x01, 'e', 0x00, 0x00, 0x00}, "bytes left"},
    };
    for (const Case& c : envelopes) {
        const auto decoded = StandardMethodCodec::decodeResponse(c.bytes);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_NE(decoded.error().reason.find(c.reasonPart), std::string::npos) << c.name << ": "
                                                                                 << decoded.error().describe();
    }
}

TEST(StandardMethodCodec, EveryTruncationOfAnEnvelopeIsRefused) {
    const ByteBuffer error = StandardMethodCodec::encodeErrorEnvelope(
        {"code", "message", ValueMap{{"details", Float64List{1.0, 2.0}}}});
    // Length 0 is the empty reply (not implemented), so start at 1.
    for (std::size_t length = 1; length < error.size(); ++length) {
        const ByteBuffer prefix(error.begin(), error.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(StandardMethodCodec::decodeResponse(prefix).ok()) << "prefix of " << length << " bytes";
    }
    const ByteBuffer call = StandardMethodCodec::encodeMethodCall({"method", ValueList{1.0, "x"}});
    // Unlike an envelope, a call has no meaning at length 0, so the empty prefix must be refused
    // too.
    for (std::size_t length = 0; length < call.size(); ++length) {
        const ByteBuffer prefix(call.begin(), call.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(prefix).ok()) << "prefix of " << length << " bytes";
    }
}

}  // namespace
}  // namespace orvane::channels
