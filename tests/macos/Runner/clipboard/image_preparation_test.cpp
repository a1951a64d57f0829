// The bounded decoder and the compression ladder on generated images.
#include "macos/Runner/clipboard/bounded_image_decoder.h"
#include "macos/Runner/clipboard/compressed_image_upload.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace orvane::host {
namespace {

using testing::Bytes;
using Orientation = BoundedImageDecoder::Orientation;

// Equality compares the qualities as exact doubles. That holds because they are passed along as
// given and not computed: 0.88 in an expectation is the same double as 0.88 in the ladder.
struct Encoding {
    int longestSide;
    double quality;
    bool operator==(const Encoding&) const = default;
};

// Answers each encoding with as many bytes as the script says (0: the
// encoder fails) and records what it was asked.
class ScriptedEncoder final : public JpegEncoder {
public:
    using Script = std::function<std::size_t(int longestSide, double quality)>;
    explicit ScriptedEncoder(Script script) : script_(std::move(script)) {}

    // The lock is held while the script runs, so a script must not call log(), which would wait
    // for the same mutex. The interface makes this method const, hence the mutable log and mutex.
    std::optional<Bytes> encode(const QImage& image, double quality) const override {
        const int side = std::max(image.width(), image.height());
        const std::lock_guard lock(mutex_);
        // Logged before the script answers, so an encoding that fails counts as an attempt too.
        log_.push_back({side, quality});
        const std::size_t size = script_(side, quality);
        if (size == 0) return std::nullopt;
        // The fill byte is the number of the attempt, so two outputs of equal size still differ in
        // content.
        return Bytes(size, static_cast<std::uint8_t>(log_.size()));
    }

    std::vector<Encoding> log() const {
        // Returns a copy taken under the lock, which stays valid while further encodings are
        // recorded.
        const std::lock_guard lock(mutex_);
        return log_;
    }

private:
    Script script_;
    mutable std::mutex mutex_;
    mutable std::vector<Encoding> log_;
};

// The order matters, since the tests compare whole logs: all qualities at one size before the next
// size. A step larger than the source is tried at the source's own side, so a small source repeats
// that side.
std::vector<Encoding> wholeLadder(int sourceSide) {
    std::vector<Encoding> ladder;
    for (const int size : kSizeLadder) {
        for (const double quality : kQualityLadder) ladder.push_back({std::min(size, sourceSide), quality});
    }
    return ladder;
}

const Bytes& cameraJpeg() {
    // Encoded once and shared by the tests, since drawing and compressing 2400 x 1600 pixels is
    // slow. The longest side lies above the top step of 2000, so each step scales it down.
    static const Bytes jpeg = testing::encoded(testing::photograph(2400, 1600, 5), "jpeg", 85);
    return jpeg;
}

TEST(CompressedImageUpload, AcceptsTheFirstEncodingWithinTheTarget) {
    // Qualities 0.88 and 0.8 give 300 000 bytes, and 0.72 gives 204 800, exactly the target of 200
    // KiB. The limit is inclusive, and the log shows that the search ends there.
    const ScriptedEncoder encoder([](int, double quality) { return quality > 0.75 ? 300'000 : 204'800; });
    const auto upload = compressedImageUpload(cameraJpeg(), "image/jpeg", encoder);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->asImage()->mimeType, "image/jpeg");
    EXPECT_EQ(upload->asImage()->data.size(), 204'800u);
    EXPECT_EQ(encoder.log(), (std::vector<Encoding>{{2000, 0.88}, {2000, 0.8}, {2000, 0.72}}));
}

TEST(CompressedImageUpload, FallsBackToTheLargestEncodingWithinTheFallbackLimit) {
    // Every output over the target; a few between the limits, the largest at 900 / 0.56.
    const ScriptedEncoder encoder([](int side, double quality) -> std::size_t {
        // 262 144 bytes is exactly the fallback limit and still allowed, while the 262 145 at 2000
        // / 0.88 is one too many. The 204 801 at 320 / 0.34 is one byte over the target, so it
        // must not win as a first fit.
        if (side == 900 && quality == 0.56) return 262'144;
        if (side == 1300 && quality == 0.4) return 230'000;
        if (side == 320 && quality == 0.34) return 204'801;
        if (side == 2000 && quality == 0.88) return 262'145;
        return 400'000;
    });
    const auto upload = compressedImageUpload(cameraJpeg(), "image/jpeg", encoder);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->asImage()->data.size(), 262'144u);
    // Nothing met the target, so the ladder had to run to its end before the fallback could be
    // chosen.
    EXPECT_EQ(encoder.log(), wholeLadder(2400));
}

TEST(CompressedImageUpload, YieldsNothingAfterEightyEightEncodingsOverTheLimit) {
    // A quality of 0.4 makes the encoder fail outright. The full log shows that such a failure is
    // passed over and does not end the ladder.
    const ScriptedEncoder encoder([](int, double quality) -> std::size_t { return quality == 0.4 ? 0 : 262'145; });
    EXPECT_FALSE(compressedImageUpload(cameraJpeg(), "image/jpeg", encoder));
    EXPECT_EQ(encoder.log().size(), 88u);
    EXPECT_EQ(encoder.log(), wholeLadder(2400));
}

TEST(CompressedImageUpload, NeverScalesUpASmallImage) {
    // The source is 700 wide, so the steps from 2000 down to 760 are tried at 700 and rejected at
    // 300 000 bytes. The first attempt at 640 answers 1000 bytes and ends the search.
    const ScriptedEncoder encoder([](int side, double) -> std::size_t { return side <= 640 ? 1000 : 300'000; });
    const Bytes small = testing::encoded(testing::photograph(700, 500, 6), "jpeg", 80);
    ASSERT_TRUE(compressedImageUpload(small, "image/jpeg", encoder));
    std::vector<Encoding> expected;
    for (const int size : {2000, 1700, 1500, 1300, 1100, 900, 760}) {
        // Steps that come to the same side are not merged: side 700 appears once for each of the
        // seven sizes, at each quality.
        for (const double quality : kQualityLadder) expected.push_back({std::min(size, 700), quality});
    }
    expected.push_back({640, 0.88});
    EXPECT_EQ(encoder.log(), expected);
}

TEST(CompressedImageUpload, PassesSmallPngThroughUnchanged) {
    const QtJpegEncoder encoder;
    const Bytes png = testing::encoded(testing::noise(200, 200, 1), "png");
    // Padding can only add bytes, so the picture has to start below the pass-through limit of 225
    // 280 bytes (220 KiB).
    ASSERT_LT(png.size(), 225'280u);
    const Bytes atLimit = testing::paddedPng(png, 225'280);
    const Bytes overLimit = testing::paddedPng(png, 225'281);
    // The padded file still decodes, so one byte of size is what separates the two cases below.
    ASSERT_FALSE(testing::decoded(overLimit).isNull());

    const auto kept = compressedImageUpload(atLimit, "image/png", encoder);
    ASSERT_TRUE(kept);
    // Compares the upload as a whole, bytes and type, which shows that the PNG was not rewritten.
    EXPECT_EQ(*kept, MacosCloudClipboardUpload::image(atLimit, "image/png"));
    const auto reEncoded = compressedImageUpload(overLimit, "image/png", encoder);
    ASSERT_TRUE(reEncoded);
    EXPECT_EQ(reEncoded->asImage()->mimeType, "image/jpeg");
    EXPECT_EQ(testing::decoded(reEncoded->asImage()->data).size(), QSize(200, 200));
    // Only an exact "image/png" passes; a small PNG offered as anything else is re-encoded.
    const auto labelled = compressedImageUpload(png, "image/tiff", encoder);
    ASSERT_TRUE(labelled);
    EXPECT_EQ(labelled->asImage()->mimeType, "image/jpeg");
}

TEST(CompressedImageUpload, AppliesOrientationToTheThumbnail) {
    const QtJpegEncoder encoder;
    const auto upload = compressedImageUpload(testing::jpegWithOrientation(testing::photograph(400, 300, 7), 6),
                                              "image/jpeg", encoder);
    ASSERT_TRUE(upload);
    // The quarter turn of orientation 6 swaps the sides. Without it the upload would come out as
    // 400 x 300.
    EXPECT_EQ(testing::decoded(upload->asImage()->data).size(), QSize(300, 400));
}

TEST(CompressedImageUpload, LaysTransparentPartsOnWhite) {
    // Noise hardly compresses, which keeps the PNG above the pass-through limit even with its left
    // half cleared. A smaller file would be passed on as a PNG, and nothing would be laid on
    // white.
    QImage picture = testing::noise(800, 600, 2).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 400; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    const Bytes png = testing::encoded(picture, "png");
    ASSERT_GT(png.size(), 225'280u);
    const auto upload = compressedImageUpload(png, "image/png", QtJpegEncoder());
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->asImage()->mimeType, "image/jpeg");
    const QImage result = testing::decoded(upload->asImage()->data);
    ASSERT_FALSE(result.isNull());
    // An eighth of the width lies well inside the transparent left half, away from the noise.
    // Those pixels are black under their zero alpha, so dropping alpha would give a grey near 0;
    // the bound of 240 leaves room for JPEG loss.
    EXPECT_GT(qGray(result.pixel(result.width() / 8, result.height() / 2)), 240);
}

TEST(CompressedImageUpload, RefusesBytesNoDecoderAccepts) {
    // This encoder would accept any picture at once, so the empty log below proves that the bytes
    // were refused before encoding.
    const ScriptedEncoder encoder([](int, double) -> std::size_t { return 10; });
    EXPECT_FALSE(compressedImageUpload(Bytes{'G', 'I', 'F', '8'}, "image/gif", encoder));
    EXPECT_FALSE(compressedImageUpload(Bytes{}, "image/png", encoder));
    EXPECT_TRUE(encoder.log().empty());
}

TEST(BoundedImageDecoder, FindsTheFormatFromTheBytes) {
    const QImage picture = testing::photograph(120, 80, 8);
    struct Case {
        const char* format;
        Bytes bytes;
    };
    std::vector<Case> cases{{"tiff", testing::encoded(picture, "tiff")},
                            {"webp", testing::encoded(picture, "webp", 90)},
                            {"bmp", testing::encoded(picture, "bmp")},
                            {"jpeg", testing::encoded(picture, "jpeg", 90)}};
    const std::optional<Bytes> heic = testing::heic(picture);
    // HEIC is produced by an outside tool. Where that is missing the test fails and does not
    // quietly skip the format.
    ASSERT_TRUE(heic) << "heif-enc (libheif-examples) made no HEIC";
    cases.push_back({"heic", *heic});
    for (const Case& test : cases) {
        ASSERT_FALSE(test.bytes.empty()) << test.format;
        // No format is handed over, so the decoder has to recognise it from the bytes. The bound
        // of 60 halves the 120 x 80 picture, while the full size is still reported as it was.
        const auto result = BoundedImageDecoder::decode(test.bytes, {.orientation = Orientation::apply,
                                                                     .maxLongestSide = 60});
        ASSERT_TRUE(result.decoded) << test.format << ": " << result.error;
        EXPECT_EQ(result.decoded->fullSize, QSize(120, 80)) << test.format;
        EXPECT_EQ(result.decoded->image.size(), QSize(60, 40)) << test.format;
        // Offered under the wrong MIME type, it is still re-encoded.
        const auto upload = compressedImageUpload(test.bytes, "image/tiff", QtJpegEncoder());
        ASSERT_TRUE(upload) << test.format;
        // 120 x 80 is smaller than the first size step, which must not enlarge it.
        EXPECT_EQ(testing::decoded(upload->asImage()->data).size(), QSize(120, 80)) << test.format;
    }
}

TEST(BoundedImageDecoder, DecodesTheFirstFrameOfAnAnimation) {
    const Bytes gif = testing::animatedGif();
    // An empty bound asks for no scaling, so single pixels can be checked below.
    const auto result = BoundedImageDecoder::decode(gif, {.orientation = Orientation::apply, .maxLongestSide = {}});
    ASSERT_TRUE(result.decoded) << result.error;
    const QImage& frame = result.decoded->image;
    ASSERT_EQ(frame.size(), QSize(8, 8));
    EXPECT_EQ(qGray(frame.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(frame.pixel(7, 0)), 255);  // the second frame is all black
}

TEST(BoundedImageDecoder, AppliesOrientationOnlyWhenAsked) {
    const Bytes rotated = testing::jpegWithOrientation(testing::photograph(400, 300, 9), 6);
    // With the turn applied the full size is 300 x 400, and the bound of 200 halves it to 150 x
    // 200. Without it the same bound gives 200 x 150, so the longest side is bounded whichever way
    // the picture lies.
    const auto applied = BoundedImageDecoder::decode(rotated, {.orientation = Orientation::apply, .maxLongestSide = 200});
    const auto ignored = BoundedImageDecoder::decode(rotated, {.orientation = Orientation::ignore, .maxLongestSide = 200});
    ASSERT_TRUE(applied.decoded && ignored.decoded);
    EXPECT_EQ(applied.decoded->fullSize, QSize(300, 400));
    EXPECT_EQ(applied.decoded->image.size(), QSize(150, 200));
    EXPECT_EQ(ignored.decoded->fullSize, QSize(400, 300));
    EXPECT_EQ(ignored.decoded->image.size(), QSize(200, 150));
}

TEST(BoundedImageDecoder, RefusesHostileImagesWithAReason) {
    const Bytes png = testing::encoded(testing::photograph(64, 48, 10), "png");
    const Bytes jpeg = testing::encoded(testing::photograph(64, 48, 10), "jpeg", 80);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Each size case passes the checks that come before its own. 50 000 x 10 is just 500 000
    // pixels, so the side limit must catch it. 9 000 x 9 000 is 81 million pixels, within the
    // pixel limit, but at 4 bytes each it needs 324 000 000 bytes, or 308 MB in units of 1024 x
    // 1024.
    const std::vector<Case> cases{
        {"too wide", testing::withDeclaredPngSize(png, 50'000, 10), "more than 40000 on a side"},
        {"too many pixels", testing::withDeclaredPngSize(png, 20'000, 20'000), "more than 100000000"},
        {"over the allocation limit", testing::withDeclaredPngSize(png, 9'000, 9'000), "308 MB, more than 256"},
        {"truncated", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
         "cannot be decoded"},
        {"header only", Bytes(jpeg.begin(), jpeg.begin() + 20), ""},
        {"empty", Bytes{}, "empty"},
        {"not an image", Bytes{'h', 'e', 'l', 'l', 'o'}, "no image decoder"},
    };
    for (const Case& test : cases) {
        const auto result = BoundedImageDecoder::decode(test.bytes, {.orientation = Orientation::ignore,
                                                                     .maxLongestSide = 100});
        EXPECT_FALSE(result.decoded) << test.name;
        EXPECT_FALSE(result.error.empty()) << test.name;
        // An empty reason is found in any string, so for "header only" the line above, which asks
        // for some error text, is the real check.
        EXPECT_NE(result.error.find(test.reason), std::string::npos) << test.name << ": " << result.error;
        // The upload path has to refuse the same bytes, whatever type they are offered under.
        EXPECT_FALSE(compressedImageUpload(test.bytes, "image/jpeg", QtJpegEncoder())) << test.name;
    }
}

TEST(BoundedImageDecoder, DeclaredSizeComesFromTheHeader) {
    const Bytes png = testing::encoded(testing::photograph(64, 48, 10), "png");
    // 600 million pixels is more than decode() accepts, yet the size is still answered, as reading
    // it needs no pixels.
    EXPECT_EQ(BoundedImageDecoder::declaredSize(testing::withDeclaredPngSize(png, 30'000, 20'000)),
              QSize(30'000, 20'000));
    EXPECT_FALSE(BoundedImageDecoder::declaredSize(Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace orvane::host
