/*
 * Pins down the message codec's byte format and its handling of bad input. Values are encoded and
 * compared with exact bytes, then decoded and compared with the originals; malformed messages must
 * be refused with a reason and an offset. The later tests use truncated, random and altered
 * messages, sharing a helper that accepts either a refusal or a value that survives another round
 * trip. The nested fixture value supplies the round-trip, truncation and mutation tests.
 */
#include "platform/channels/standard_message_codec.h"
#include "tests/platform/channels/codec_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvane::channels {
namespace {

ByteBuffer concat(std::initializer_list<ByteBuffer> parts) {
    ByteBuffer out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

ByteBuffer repeated(std::size_t count, std::uint8_t byte) { return ByteBuffer(count, byte); }

TEST(StandardMessageCodec, WritesTheDocumentedBytes) {
    // 1.0 as a 64-bit float is 0x3ff0000000000000, stored with its lowest byte first.
    const ByteBuffer oneAsDouble{0, 0, 0, 0, 0, 0, 0xf0, 0x3f};
    struct Case {
        const char* name;
        Value value;
        ByteBuffer bytes;
    };
    // Multi-byte numbers are little-endian: 70000 is 0x00011170 and so is written 70 11 01 00.
    // Padding brings the data to a multiple of its element size, counted from the start of the
    // message. In the last case the double's type byte is at offset 3, so four zero bytes follow
    // and the number starts at offset 8.
    const std::vector<Case> cases = {
        {"null", Value(), {0x00}},
        {"true", true, {0x01}},
        {"false", false, {0x02}},
        {"int32 7", std::int32_t{7}, {0x03, 0x07, 0, 0, 0}},
        {"int32 -2", std::int32_t{-2}, {0x03, 0xfe, 0xff, 0xff, 0xff}},
        {"int64 2^32", std::int64_t{1} << 32, {0x04, 0, 0, 0, 0, 0x01, 0, 0, 0}},
        {"float64 pads to 8 after its type byte", 1.0, concat({{0x06}, repeated(7, 0), oneAsDouble})},
        {"UTF-8 string", "é", {0x07, 0x02, 0xc3, 0xa9}},
        {"253 bytes still take a one-byte size", std::string(253, 'a'), concat({{0x07, 0xfd}, repeated(253, 'a')})},
        // 254 and 255 are the markers themselves, so those sizes need the long forms.
        {"254 bytes take 254 and a uint16", std::string(254, 'a'),
         concat({{0x07, 0xfe, 0xfe, 0x00}, repeated(254, 'a')})},
        {"255 bytes take 254 and a uint16", std::string(255, 'a'),
         concat({{0x07, 0xfe, 0xff, 0x00}, repeated(255, 'a')})},
        {"300 bytes take 254 and a uint16", std::string(300, 'a'),
         concat({{0x07, 0xfe, 0x2c, 0x01}, repeated(300, 'a')})},
        {"65535 bytes still take a uint16", std::string(65535, 'a'),
         concat({{0x07, 0xfe, 0xff, 0xff}, repeated(65535, 'a')})},
        {"65536 bytes take 255 and a uint32", std::string(65536, 'a'),
         concat({{0x07, 0xff, 0x00, 0x00, 0x01, 0x00}, repeated(65536, 'a')})},
        {"70000 bytes take 255 and a uint32", std::string(70000, 'a'),
         concat({{0x07, 0xff, 0x70, 0x11, 0x01, 0x00}, repeated(70000, 'a')})},
        {"byte buffer", ByteBuffer{1, 2, 3}, {0x08, 0x03, 1, 2, 3}},
        {"int32 list pads to 4", Int32List{1}, {0x09, 0x01, 0, 0, 1, 0, 0, 0}},
        {"int64 list pads to 8", Int64List{1}, {0x0a, 0x01, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"float64 list pads to 8", Float64List{1.0}, concat({{0x0b, 0x01}, repeated(6, 0), oneAsDouble})},
        {"float32 list pads to 4", Float32List{1.0f}, {0x0e, 0x01, 0, 0, 0, 0, 0x80, 0x3f}},
        {"list", ValueList{std::int32_t{1}, "a"}, {0x0c, 0x02, 0x03, 1, 0, 0, 0, 0x07, 0x01, 'a'}},
        {"map", ValueMap{{"a", true}}, {0x0d, 0x01, 0x07, 0x01, 'a', 0x01}},
        {"alignment counts from the message start, not the value's",
         ValueList{true, 1.0},
         concat({{0x0c, 0x02, 0x01, 0x06}, repeated(4, 0), oneAsDouble})},
    };
    for (const Case& c : cases) {
        // Each case is checked in both directions, so an encoder and decoder that share the same
        // mistake still fail against the fixed bytes.
        EXPECT_EQ(StandardMessageCodec::encode(c.value), c.bytes) << c.name;
        const auto decoded = StandardMessageCodec::decode(c.bytes);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().describe();
        EXPECT_EQ(decoded.value(), c.value) << c.name;
    }
}

TEST(StandardMessageCodec, RoundTripsEveryKindNested) {
    const Value original = testing::everyKindNested();
    const ByteBuffer bytes = StandardMessageCodec::encode(original);
    const auto decoded = StandardMessageCodec::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
    // The nested value contains NaN, so this relies on Value equality treating NaN as equal to
    // itself, unlike the plain == on doubles.
    EXPECT_EQ(decoded.value(), original);
    // Comparing bytes as well shows that decoding kept what the encoding depends on, such as the
    // order of map entries.
    EXPECT_EQ(StandardMessageCodec::encode(decoded.value()), bytes);
}

TEST(StandardMessageCodec, AcceptsLongSizeFormsAndAnyPadding) {
    // Other writers may use a longer size form than needed and leave padding unset.
    const auto longSize = StandardMessageCodec::decode(ByteBuffer{0x07, 0xfe, 0x01, 0x00, 'x'});
    // The size is written as 254 followed by the uint16 1, although a single byte would have been
    // enough for one character.
    ASSERT_TRUE(longSize.ok()) << longSize.error().describe();
    EXPECT_EQ(longSize.value(), Value("x"));
    const auto dirtyPadding = StandardMessageCodec::decode(ByteBuffer{0x09, 0x01, 0xaa, 0xbb, 5, 0, 0, 0});
    ASSERT_TRUE(dirtyPadding.ok()) << dirtyPadding.error().describe();
    // The list's count ends at offset 2, so aa bb only fill the gap up to offset 4 and must not
    // affect the value.
    EXPECT_EQ(dirtyPadding.value(), Value(Int32List{5}));
}

// Builds lists of one element inside each other with a null in the innermost, two bytes per level
// plus one. List number n starts at offset 2 * (n - 1).
ByteBuffer nestedLists(int depth) {
    ByteBuffer bytes;
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {0x0c, 0x01});
    bytes.push_back(0x00);
    return bytes;
}

TEST(StandardMessageCodec, RefusesMalformedInputWithAReason) {
    struct Case {
        const char* name;
        ByteBuffer bytes;
        std::string reasonPart;
        std::size_t offset;
    };
    // The offset names the part that failed, not the start of the message. In the surrogate case
    // the text starts at 2 with a valid 'a', so the bad sequence is at 3; the second "a" key
    // starts at 6. Counts are compared with the bytes left before the entries are read: a map of
    // two needs at least four bytes and has two. In the depth case, 256 is where list 129 starts,
    // after 128 lists of two bytes.
    const std::vector<Case> cases = {
        {"empty input", {}, "input ends", 0},
        {"trailing bytes", {0x00, 0x00}, "1 bytes left after the message", 1},
        {"unknown type", {0x0f}, "unknown type byte 15", 0},
        {"big integer", {0x05, 0x01, '1'}, "big integers", 0},
        {"string past the end", {0x07, 0x05, 'a'}, "string needs 5 bytes but 1 are left", 2},
        {"size past the end", {0x07, 0xfe, 0x01}, "needs 2 bytes", 2},
        {"broken UTF-8", {0x07, 0x02, 0xc3, 0x28}, "not valid UTF-8", 2},
        {"overlong UTF-8", {0x07, 0x02, 0xc0, 0xaf}, "not valid UTF-8", 2},
        {"UTF-8 surrogate", {0x07, 0x04, 'a', 0xed, 0xa0, 0x80}, "not valid UTF-8", 3},
        {"UTF-8 beyond U+10FFFF", {0x07, 0x04, 0xf4, 0x90, 0x80, 0x80}, "not valid UTF-8", 2},
        {"duplicate map key", {0x0d, 0x02, 0x07, 0x01, 'a', 0x00, 0x07, 0x01, 'a', 0x01}, "same key twice", 6},
        {"list count beyond the input", {0x0c, 0xff, 0xff, 0xff, 0xff, 0xff}, "cannot fit", 1},
        {"map count beyond the input", {0x0d, 0x02, 0x00, 0x00}, "cannot fit", 1},
        {"number list beyond the input", {0x0a, 0xff, 0xff, 0xff, 0xff, 0x1f, 0, 0, 1}, "runs past the end", 8},
        {"missing padding", {0x06, 0x00}, "alignment padding", 1},
        {"nesting too deep", nestedLists(StandardMessageCodec::kMaxNestingDepth + 1), "nested deeper", 256},
    };
    for (const Case& c : cases) {
        const auto decoded = StandardMessageCodec::decode(c.bytes);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_NE(decoded.error().reason.find(c.reasonPart), std::string::npos)
            << c.name << ": " << decoded.error().describe();
        EXPECT_EQ(decoded.error().offset, c.offset) << c.name << ": " << decoded.error().describe();
    }
    // The limit itself is still allowed; only one level more is refused.
    EXPECT_TRUE(StandardMessageCodec::decode(nestedLists(StandardMessageCodec::kMaxNestingDepth)).ok());
}

// Fifty thousand keys, then one key of each kind twice: the first copy is
// new, the second refused where it starts. Keys that only look alike (0.0 and
// -0.0, int32 and int64 of one number) are different keys. A duplicate check
// that scans every earlier key takes minutes here.
TEST(StandardMessageCodec, LargeMapsDecodeAndRefuseALateDuplicateKeyOfAnyKind) {
    constexpr std::int32_t kStringKeys = 50'000;
    ValueMap distinct;
    for (std::int32_t i = 0; i < kStringKeys; ++i) distinct.appendNew("key " + std::to_string(i), i);
    // These three resemble -0.0, int32 7 and the list of -0.0f among the repeated keys below. If
    // the decoder confused them, it would refuse the first copy, and the reported offset would be
    // too early.
    distinct.appendNew(0.0, "positive zero");
    distinct.appendNew(std::int64_t{7}, "int64 seven");
    distinct.appendNew(Float32List{0.0f}, "positive zero list");

    const auto decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(distinct));
    ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
    EXPECT_EQ(decoded.value(), Value(distinct));

    const std::vector<Value> repeatedKeys = {
        Value(),
        true,
        std::int32_t{7},
        -0.0,
        std::numeric_limits<double>::quiet_NaN(),
        "key 0",
        "key 49999",
        ByteBuffer{1, 2, 3},
        Int64List{1, 2},
        Float32List{-0.0f},
        Float64List{std::numeric_limits<double>::quiet_NaN()},
        ValueList{"list", std::int32_t{1}},
        ValueMap{{"map", ValueMap{{1.5, "key"}}}},
    };
    for (const Value& key : repeatedKeys) {
        ValueMap map = distinct;
        // "key 0" and "key 49999" are already in the map, so for them the entry from the big loop
        // is the first copy.
        if (map.findKey(key) == nullptr) map.appendNew(key, "first");
        // The count's size field is as wide with one entry more, so the
        // duplicate starts where this encoding ends.
        const std::size_t duplicateOffset = StandardMessageCodec::encode(map).size();
        // appendNew does not check for an existing key, which is what lets the test build a map
        // with a duplicate at all.
        map.appendNew(key, "second");

        const auto refused = StandardMessageCodec::decode(StandardMessageCodec::encode(map));
        ASSERT_FALSE(refused.ok()) << debugText(key);
        EXPECT_EQ(refused.error().reason, "map holds the same key twice") << debugText(key);
        EXPECT_EQ(refused.error().offset, duplicateOffset) << debugText(key);
    }
}

TEST(StandardMessageCodec, EveryTruncationIsRefused) {
    const ByteBuffer bytes = StandardMessageCodec::encode(testing::everyKindNested());
    // Starts with the empty prefix and stops one byte short of the full message, which is the only
    // length that would decode.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A copy of exactly `length` bytes, so the sanitizer sees any read past it.
        const ByteBuffer prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(StandardMessageCodec::decode(prefix).ok()) << "prefix of " << length << " bytes";
    }
}

// Random and mutated input must come back as an error or as a value that
// survives its own round trip; anything else (a crash, a sanitizer report)
// fails the suite.
void expectDecodesSafely(const ByteBuffer& bytes, int& refused) {
    const auto decoded = StandardMessageCodec::decode(bytes);
    if (!decoded.ok()) {
        ++refused;
        EXPECT_FALSE(decoded.error().reason.empty());
        // The offset may equal the size when the input ended too early; for empty input both are
        // 0.
        EXPECT_LE(decoded.error().offset, bytes.size());
        return;
    }
    // The second decode is compared by value and not by bytes, because accepted input may have
    // used a longer size form or non-zero padding that the encoder does not reproduce.
    const auto again = StandardMessageCodec::decode(StandardMessageCodec::encode(decoded.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), decoded.value());
}

TEST(StandardMessageCodec, RandomBytesNeverCrashTheReader) {
    // A fixed seed makes each run use the same inputs, so a failure can be repeated.
    std::mt19937 random(20261216);
    // Type bytes and size markers are drawn often so that the reader gets past
    // the first byte and into nested containers.
    const std::vector<std::uint8_t> structural{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 254, 255};
    int refused = 0;
    constexpr int kSamples = 4000;
    for (int sample = 0; sample < kSamples; ++sample) {
        ByteBuffer bytes(random() % 48);
        const bool biased = sample % 2 == 0;
        for (auto& byte : bytes) {
            // In every second sample about two bytes in three come from the structural list and
            // the rest are arbitrary; the other samples are arbitrary throughout. Lengths run from
            // 0 to 47.
            byte = biased && random() % 3 != 0 ? structural[random() % structural.size()]
                                               : static_cast<std::uint8_t>(random());
        }
        expectDecodesSafely(bytes, refused);
    }
    // Guards against a decoder that accepts nearly anything, which the checks in the helper alone
    // would not notice.
    EXPECT_GT(refused, kSamples / 2);
}

TEST(StandardMessageCodec, MutatedMessagesNeverCrashTheReader) {
    const ByteBuffer valid = StandardMessageCodec::encode(testing::everyKindNested());
    std::mt19937 random(7);
    int refused = 0;
    for (int sample = 0; sample < 2000; ++sample) {
        ByteBuffer bytes = valid;
        const int flips = 1 + static_cast<int>(random() % 4);
        // Starting from a valid message gets changes deep into nested data that random bytes
        // rarely reach. A change may hit the same position twice or write the byte already there,
        // so some samples can remain valid.
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        expectDecodesSafely(bytes, refused);
    }
    // Only one refusal is required, since a changed byte inside a number or a text may simply give
    // a different valid value.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace orvane::channels
