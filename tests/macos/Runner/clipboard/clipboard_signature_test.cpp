// Signatures of uploads, their tolerant comparison and the test against
// the item list.
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"
#include "macos/Runner/clipboard/clipboard_text.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/macos/Runner/clipboard/clipboard_test_items.h"

#include "base/sha256.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace orvane::host {
namespace {

using Upload = MacosCloudClipboardUpload;
using testing::Bytes;

// 64 hexadecimal digits stand for 32 bytes, or 256 bits: 16 rows of 16 comparisons between
// neighbouring columns. All zero means that no pixel was clearly brighter than the one on its
// right.
const std::string kZeroHash(64, '0');

// Joins the pieces without checking them, so the tests below can also build signatures with a
// negative aspect, a hash of the wrong length or digits that are not hexadecimal.
std::string visual(std::int64_t aspect, int red, int green, int blue, const std::string& hash) {
    return "image-visual:v2:" + std::to_string(aspect) + ":" + std::to_string(red) + ":" + std::to_string(green) +
           ":" + std::to_string(blue) + ":" + hash;
}

// A hash with its first `bits` bits set.
std::string hashWithBits(int bits) {
    // Bits count from the top of the first byte. hashWithBits(9) fills byte 0 with eight bits and
    // puts the ninth at 0x80 of byte 1, which gives "ff80" and then 60 zeros. Against kZeroHash,
    // the number of differing bits is therefore exactly the argument.
    std::array<std::uint8_t, 32> bytes{};
    for (int bit = 0; bit < bits; ++bit) bytes[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

using testing::imageItem;
using testing::textItem;

// PNG is lossless, so the digest sees the very pixels a test has drawn. The word "none" cannot
// equal or start like a digest, so a failed decode shows up as a readable mismatch and not as an
// access to an empty optional.
std::string digestOf(const QImage& image) {
    return Upload::visualImageDigest(testing::encoded(image, "png")).value_or("none");
}

TEST(UploadSignature, TextIsTheHashOfItsExactBytes) {
    EXPECT_EQ(Upload::text("hello").signature(),
              "text:2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    EXPECT_NE(Upload::text("Hello").signature(), Upload::text("hello").signature());
    // Canonically equivalent texts are equal items, yet sign differently: the bytes are signed.
    const std::string composed = "caf\xC3\xA9";
    const std::string decomposed = "cafe\xCC\x81";
    EXPECT_TRUE(canonicallyEqual(composed, decomposed));
    EXPECT_NE(Upload::text(composed).signature(), Upload::text(decomposed).signature());
}

TEST(UploadSignature, UndecodableImageIsTheHashOfItsBytesWhateverItsType) {
    const Bytes bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(Upload::image(bytes, "image/png").signature(), "image-bytes:" + base::sha256Hex("not an image"));
    EXPECT_EQ(Upload::image(bytes, "image/jpeg").signature(), Upload::image(bytes, "image/png").signature());
    const Bytes png = testing::encoded(testing::photograph(40, 30, 1), "png");
    // An image that decodes is signed by its look, under another prefix than the raw bytes, so the
    // two kinds cannot be mistaken for each other.
    EXPECT_EQ(Upload::image(png, "image/png").signature(), "image-visual:" + *Upload::visualImageDigest(png));
}

TEST(VisualImageDigest, AspectComesFromTheFullPixelSize) {
    struct Case {
        int width;
        int height;
        const char* aspect;
    };
    // The aspect is width over height in rounded thousandths: 1920 / 1080 = 1.7778 gives 1778, 2 /
    // 3 gives 667, and 3000 / 40 = 75 gives 75000. The cases with fractions would catch
    // truncation, which would give 1777 and 666.
    for (const Case& test : {Case{100, 100, "v2:1000:"}, Case{1920, 1080, "v2:1778:"}, Case{3, 2, "v2:1500:"},
                             Case{2, 3, "v2:667:"}, Case{3000, 40, "v2:75000:"}}) {
        QImage image(test.width, test.height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(digestOf(image).starts_with(test.aspect)) << test.width << " x " << test.height;
    }
}

TEST(VisualImageDigest, RendersOnWhiteAndHashesBrightToDarkSteps) {
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The three numbers after the aspect are colour buckets. White lands in 31, and with no
    // differences between neighbours the hash stays zero.
    EXPECT_EQ(digestOf(white), "v2:1000:31:31:31:" + kZeroHash);

    QImage transparent(17, 16, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0. A rendering that dropped alpha would give buckets of
    // 0, so 31 shows that white was laid underneath. The aspect also pins the rounding of a half:
    // 17 / 16 = 1.0625, and 1062.5 becomes 1063.
    transparent.fill(Qt::transparent);
    EXPECT_EQ(digestOf(transparent), "v2:1063:31:31:31:" + kZeroHash);

    // At 17 x 16 the rendering is the picture itself: one white column on
    // black sets bit 16 r + column in every row.
    const auto columnOnBlack = [](int column) {
        QImage image(17, 16, QImage::Format_RGB32);
        image.fill(Qt::black);
        // White at the given column makes one fall in brightness, towards its right neighbour. The
        // rise from the black column on its left sets nothing, so each row contributes at most one
        // bit.
        for (int row = 0; row < 16; ++row) image.setPixel(column, row, qRgb(255, 255, 255));
        return image;
    };
    std::string rowsWithBit3;
    std::string rowsWithBit12;
    for (int row = 0; row < 16; ++row) {
        // Each row takes two bytes, four digits. Column 3 gives 0x80 >> 3 = 0x10 in the first
        // byte, hence "1000"; column 12 is bit 4 of the second byte, 0x08, hence "0008".
        rowsWithBit3 += "1000";   // byte 2r under 0x80 >> 3
        rowsWithBit12 += "0008";  // byte 2r + 1 under 0x80 >> 4
    }
    // One white column in 17 averages 255 / 17 = 15 per channel, which falls in bucket 1, as eight
    // levels to a bucket would have it.
    EXPECT_EQ(digestOf(columnOnBlack(3)), "v2:1063:1:1:1:" + rowsWithBit3);
    EXPECT_EQ(digestOf(columnOnBlack(12)), "v2:1063:1:1:1:" + rowsWithBit12);
    // The last column has no right neighbour to be brighter than.
    EXPECT_EQ(digestOf(columnOnBlack(16)), "v2:1063:1:1:1:" + kZeroHash);
    // A fall of 2 is not enough.
    QImage gentle(17, 16, QImage::Format_RGB32);
    for (int column = 0; column < 17; ++column) {
        // The grey runs from 200 at the left to 168 at the right. If a fall of 2 counted, each of
        // the 256 bits would be set, so the expected zero hash leaves no doubt about the
        // threshold.
        for (int row = 0; row < 16; ++row) gentle.setPixel(column, row, qRgb(200 - 2 * column, 200 - 2 * column, 200 - 2 * column));
    }
    EXPECT_TRUE(digestOf(gentle).ends_with(":" + kZeroHash));
}

TEST(VisualImageDigest, IgnoresOrientationAndRefusesWhatDoesNotDecode) {
    // Orientation 6 is a quarter turn. Applying it would make the picture 200 x 300 with an aspect
    // of 667; 1500 shows that the stored 300 x 200 pixels are what gets signed.
    const Bytes rotated = testing::jpegWithOrientation(testing::photograph(300, 200, 3), 6);
    EXPECT_TRUE(Upload::visualImageDigest(rotated).value_or("").starts_with("v2:1500:"));
    const Bytes png = testing::encoded(testing::photograph(300, 200, 3), "png");
    // Half a PNG still has an intact header, so its size can be read. The digest must still be
    // refused, or a partly decoded picture would be signed as if it were whole.
    EXPECT_FALSE(Upload::visualImageDigest(Bytes(png.begin(), png.begin() + png.size() / 2)));
    EXPECT_FALSE(Upload::visualImageDigest(Bytes{}));
}

TEST(VisualImageDigest, ReEncodedCopyMatchesAndAnotherPictureDoesNot) {
    const QImage picture = testing::photograph(1200, 800, 11);
    const std::string original = Upload::image(testing::encoded(picture, "png"), "image/png").signature();
    // 900 x 600 keeps the ratio of 1200 x 800, so the aspect stays 1500 and the test bears on how
    // well buckets and hash survive scaling and JPEG loss.
    const QImage smaller = picture.scaled(900, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const int quality : {90, 60, 35}) {
        const std::string copy = Upload::image(testing::encoded(smaller, "jpeg", quality), "image/jpeg").signature();
        EXPECT_TRUE(copy.starts_with("image-visual:"));
        EXPECT_TRUE(Upload::signaturesMatch(original, copy)) << quality << ": " << original << " / " << copy;
    }
    // These pictures have the size of the original, so the aspect cannot tell them apart. The
    // mismatch has to come from the colour buckets or the hash.
    for (const int seed : {12, 13, 14, 15}) {
        const std::string other =
            Upload::image(testing::encoded(testing::photograph(1200, 800, seed), "jpeg", 80), "image/jpeg").signature();
        EXPECT_FALSE(Upload::signaturesMatch(original, other)) << seed << ": " << original << " / " << other;
    }
}

TEST(SignaturesMatch, ToleranceBoundaries) {
    // The middle values leave room to move each field both up and down, and most cases change a
    // single field so that a failure points at one tolerance.
    const std::string base = visual(1000, 10, 10, 10, kZeroHash);
    struct Case {
        const char* name;
        std::string other;
        bool match;
    };
    // The limits are inclusive: 8 in aspect, 1 in each colour bucket, 8 differing hash bits. They
    // apply side by side, as the first case passes with aspect and hash both at their limit. "0A"
    // sets two bits, so it matches only if upper-case digits parse. In "not a number", position 16
    // is just past "image-visual:v2:", so the replacement overwrites the aspect "1000". Appending
    // ":" to the base adds an empty eighth piece, which is enough to refuse it.
    const std::vector<Case> cases{
        {"aspect 8 and hash 8 bits apart", visual(1008, 10, 10, 10, hashWithBits(8)), true},
        {"aspect 8 below", visual(992, 10, 10, 10, kZeroHash), true},
        {"aspect 9 apart", visual(1009, 10, 10, 10, kZeroHash), false},
        {"aspect 9 below", visual(991, 10, 10, 10, kZeroHash), false},
        {"hash 9 bits apart", visual(1000, 10, 10, 10, hashWithBits(9)), false},
        {"red 1 apart", visual(1000, 11, 10, 10, kZeroHash), true},
        {"red 2 apart", visual(1000, 12, 10, 10, kZeroHash), false},
        {"green 1 apart", visual(1000, 10, 9, 10, kZeroHash), true},
        {"green 2 apart", visual(1000, 10, 8, 10, kZeroHash), false},
        {"blue 1 apart", visual(1000, 10, 10, 11, kZeroHash), true},
        {"blue 2 apart", visual(1000, 10, 10, 12, kZeroHash), false},
        {"upper-case hash", visual(1000, 10, 10, 10, std::string(64, '0').replace(0, 2, "0A")), true},
        {"non-hexadecimal pair", visual(1000, 10, 10, 10, "zz" + std::string(62, '0')), false},
        {"empty bucket", "image-visual:v2:1000::10:10:" + kZeroHash, false},
        {"six pieces", "image-visual:v2:1000:10:10:" + kZeroHash, false},
        {"eight pieces", base + ":", false},
        {"hash of 63", visual(1000, 10, 10, 10, std::string(63, '0')), false},
        {"hash of 65", visual(1000, 10, 10, 10, std::string(65, '0')), false},
        {"other version", "image-visual:v3:1000:10:10:10:" + kZeroHash, false},
        {"not a number", visual(1000, 10, 10, 10, kZeroHash).replace(16, 4, "1e3x"), false},
        {"text signature", "text:" + kZeroHash, false},
        {"bytes signature", "image-bytes:" + kZeroHash, false},
        {"empty", "", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Upload::signaturesMatch(base, test.other), test.match) << test.name;
        // The comparison must not depend on which side is the listed item and which the upload.
        EXPECT_EQ(Upload::signaturesMatch(test.other, base), test.match) << test.name << " (swapped)";
        // What does not parse still matches itself, unless it is empty.
        EXPECT_EQ(Upload::signaturesMatch(test.other, test.other), !test.other.empty()) << test.name;
    }
    EXPECT_FALSE(Upload::signaturesMatch("", ""));
    EXPECT_TRUE(Upload::signaturesMatch("image-bytes:ab", "image-bytes:ab"));
    // Outside the visual form signatures are compared as plain strings, so case matters here,
    // unlike in the hash of a visual signature.
    EXPECT_FALSE(Upload::signaturesMatch("image-bytes:ab", "image-bytes:AB"));
}

TEST(VisualSignature, ParsesItsSevenPieces) {
    // The parser takes a negative aspect and both cases of hexadecimal digits. The marked first
    // and last pairs show that the hash bytes come out in the order they are written.
    const auto parsed = Upload::visualSignature(visual(-5, 0, 31, 7, "80" + std::string(60, '0') + "FF"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->aspect, -5);
    EXPECT_EQ(parsed->redBucket, 0);
    EXPECT_EQ(parsed->greenBucket, 31);
    EXPECT_EQ(parsed->blueBucket, 7);
    EXPECT_EQ(parsed->hash.front(), 0x80);
    EXPECT_EQ(parsed->hash.back(), 0xff);
    // This aspect does not fit in 64 bits. It must make the parse fail; a wrapped or clamped
    // number could match some other picture.
    EXPECT_FALSE(Upload::visualSignature("image-visual:v2:99999999999999999999:1:1:1:" + kZeroHash));
}

TEST(ContainsKnownUpload, MatchesListedContentInListOrder) {
    const QImage picture = testing::photograph(600, 400, 21);
    const Bytes listedJpeg = testing::encoded(picture, "jpeg", 85);
    // A smaller, coarser JPEG of the listed picture has different bytes, so it can be found only
    // through the tolerant comparison. Both sizes have an aspect of 1500.
    const Upload capture = Upload::image(testing::encoded(picture.scaled(450, 300), "jpeg", 50), "image/jpeg");
    const Upload otherCapture = Upload::image(testing::encoded(testing::photograph(600, 400, 22), "jpeg", 50), "image/jpeg");

    MacosCloudClipboardItemList list;
    EXPECT_FALSE(list.containsKnownUpload(Upload::text("x")));

    // An image item without data is passed over, not the end of the search.
    list.replace({imageItem(3, std::nullopt, 30), textItem(2, "hello world", 20), imageItem(1, listedJpeg, 5)});
    // The clipping takes the white space off both ends, which leaves exactly the listed text. The
    // next two lines show that inner spaces and case still count.
    EXPECT_TRUE(list.containsKnownUpload(Upload::text(clippedClipboardText(" \n hello world\t"))));
    EXPECT_FALSE(list.containsKnownUpload(Upload::text("hello  world")));
    EXPECT_FALSE(list.containsKnownUpload(Upload::text("Hello world")));
    EXPECT_TRUE(list.containsKnownUpload(capture));
    EXPECT_FALSE(list.containsKnownUpload(otherCapture));

    // Listed bytes that do not decode are known only byte for byte.
    const Bytes garbage{1, 2, 3, 4};
    list.replace({imageItem(1, garbage, 5)});
    // Four undecodable bytes get a signature over their bytes, so a single changed byte, 5 for 4,
    // makes the upload unknown.
    EXPECT_TRUE(list.containsKnownUpload(Upload::image(garbage, "image/png")));
    EXPECT_FALSE(list.containsKnownUpload(Upload::image(Bytes{1, 2, 3, 5}, "image/png")));
}

TEST(ContainsKnownUpload, KeptSignaturesFollowTheirItemsThroughMergeAndPruning) {
    const Bytes first = testing::encoded(testing::photograph(300, 200, 31), "jpeg", 85);
    const Bytes second = testing::encoded(testing::photograph(300, 200, 32), "jpeg", 85);
    const Bytes third = testing::encoded(testing::photograph(300, 200, 33), "jpeg", 85);
    const auto capture = [](const Bytes& bytes) { return Upload::image(bytes, "image/jpeg"); };
    MacosCloudClipboardItemList list;
    list.replace({imageItem(1, first, 1'000'000), imageItem(2, second, 2'000'000)});
    ASSERT_TRUE(list.containsKnownUpload(capture(first)));  // both signed and kept now
    ASSERT_TRUE(list.containsKnownUpload(capture(second)));
    // The same id with other bytes replaces the item, and its kept signature with it.
    list.merge({imageItem(1, third, 3'000'000)});
    // Were the signature kept by id alone, the replaced first picture would still be found here
    // under id 1.
    EXPECT_FALSE(list.containsKnownUpload(capture(first)));
    EXPECT_TRUE(list.containsKnownUpload(capture(third)));
    // Pruning moves the survivors; each keeps its own signature.
    list.pruneExpired(base::Instant::fromMillisecondsSinceEpoch(300'000 + 2'000'000));
    EXPECT_FALSE(list.containsKnownUpload(capture(first)));
    EXPECT_TRUE(list.containsKnownUpload(capture(second)));
    EXPECT_TRUE(list.containsKnownUpload(capture(third)));
    list.pruneExpired(base::Instant::fromMillisecondsSinceEpoch(300'000 + 2'000'001));
    EXPECT_FALSE(list.containsKnownUpload(capture(second)));
    EXPECT_TRUE(list.containsKnownUpload(capture(third)));
    // A fresh list with the same items answers the same.
    MacosCloudClipboardItemList fresh;
    fresh.replace(list.items());
    for (const Bytes* bytes : {&first, &second, &third}) {
        // By now the first and second are gone and the third is listed, so the comparison covers
        // both answers, not just a shared false.
        EXPECT_EQ(fresh.containsKnownUpload(capture(*bytes)), list.containsKnownUpload(capture(*bytes)));
    }
}

}  // namespace
}  // namespace orvane::host
