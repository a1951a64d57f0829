// Qt's readers for the common formats, libheif for HEIC and HEIF.
#include "macos/Runner/clipboard/bounded_image_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvane::host {
namespace {

using Result = BoundedImageDecoder::Result;
using Options = BoundedImageDecoder::Options;

Result refusal(std::string why) { return Result{.decoded = std::nullopt, .error = std::move(why)}; }

// Why a declared size is refused, or empty when it is within the bounds.
std::string sizeRefusal(QSize size) {
    // This also catches an unknown size: QImageReader::size() gives -1 x -1 when it cannot tell
    // the size from the header.
    if (size.width() <= 0 || size.height() <= 0) return "the image declares no pixel size";
    if (size.width() > BoundedImageDecoder::kMaxSide || size.height() > BoundedImageDecoder::kMaxSide) {
        return "the image is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
               " pixels, more than " + std::to_string(BoundedImageDecoder::kMaxSide) + " on a side";
    }
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    // Sides can pass while the area does not: 12,000 x 9,000 is within 40,000 a side but has
    // 108,000,000 pixels and is refused here.
    if (pixels > BoundedImageDecoder::kMaxPixels) {
        return "the image has " + std::to_string(pixels) + " pixels, more than " +
               std::to_string(BoundedImageDecoder::kMaxPixels);
    }
    return {};
}

// Four bytes a pixel, as the decoders allocate frames.
std::string allocationRefusal(QSize frame) {
    // For a frame decoded whole this bound is tighter than the pixel count. 8,192 x 8,192 takes
    // exactly 256 MB and passes; 10,000 x 10,000 passes sizeRefusal but would take 400,000,000
    // bytes, about 381 MB, and is refused.
    const std::int64_t bytes = std::int64_t{frame.width()} * frame.height() * 4;
    if (bytes <= std::int64_t{BoundedImageDecoder::kAllocationLimitMb} * 1024 * 1024) return {};
    return "decoding the image would take " + std::to_string(bytes / (1024 * 1024)) + " MB, more than " +
           std::to_string(BoundedImageDecoder::kAllocationLimitMb);
}

QImage scaledToFit(QImage image, const Options& options) {
    if (!options.maxLongestSide) return image;
    const QSize target = fittedSize(image.size(), *options.maxLongestSide);
    if (target == image.size()) return image;
    // fittedSize has already kept the proportions, so Qt is told to fill the target exactly and
    // not to fit a second time.
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Only a file type that libheif says it supports counts; after an unsupported or undecided answer
// the bytes go to Qt's readers instead.
bool isHeif(std::span<const std::uint8_t> bytes) {
    // The file-type box needs 12 bytes before libheif can tell.
    return bytes.size() >= 12 &&
           heif_check_filetype(bytes.data(), static_cast<int>(bytes.size())) == heif_filetype_yes_supported;
}

// The context, the handle and the options each need their own libheif release function; with these
// deleters the early returns below need no cleanup for them.
struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifOptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifOptions = std::unique_ptr<heif_decoding_options, HeifOptionsDeleter>;

// Either handle is set and error is empty, or handle is null and error holds the reason. Being
// declared after context, the handle is released before it.
struct HeifPrimary {
    HeifContext context;
    HeifHandle handle;
    std::string error;
};

// The bytes must stay alive as long as the context: it reads them in place.
HeifPrimary openHeifPrimary(std::span<const std::uint8_t> bytes) {
    HeifPrimary primary{.context = HeifContext(heif_context_alloc()), .handle = nullptr, .error = {}};
    // Set before the read, so that the limit is in force while the container is parsed.
    heif_context_set_maximum_image_size_limit(primary.context.get(), BoundedImageDecoder::kMaxSide);
    heif_error error = heif_context_read_from_memory_without_copy(primary.context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok) {
        primary.error = std::string("the HEIF container cannot be read: ") + error.message;
        return primary;
    }
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(primary.context.get(), &handle);
    if (error.code != heif_error_Ok) {
        primary.error = std::string("the HEIF file has no primary image: ") + error.message;
        return primary;
    }
    primary.handle.reset(handle);
    return primary;
}

// Has the void* signature that QImage requires of a cleanup function; decodeHeif passes the
// heif_image as its argument.
void releaseHeifImage(void* image) { heif_image_release(static_cast<heif_image*>(image)); }

// Both refusals work on the size given by the handle, so they come before heif_decode_image
// allocates a frame. Scaling comes last, on the finished frame.
Result decodeHeif(std::span<const std::uint8_t> bytes, const Options& options) {
    HeifPrimary primary = openHeifPrimary(bytes);
    if (!primary.handle) return refusal(primary.error);
    const QSize declared(heif_image_handle_get_width(primary.handle.get()),
                         heif_image_handle_get_height(primary.handle.get()));
    if (std::string why = sizeRefusal(declared); !why.empty()) return refusal(why);
    // libheif decodes whole frames only.
    if (std::string why = allocationRefusal(declared); !why.empty()) return refusal(why);
    HeifOptions decoding(heif_decoding_options_alloc());
    // When transformations are applied, libheif does so during the decode, so the width and height
    // read from the decoded image are already the turned ones. That is why fullSize needs no
    // transposing here, unlike in decodeWithQt.
    decoding->ignore_transformations = options.orientation == BoundedImageDecoder::Orientation::ignore ? 1 : 0;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(primary.handle.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, decoding.get());
    if (error.code != heif_error_Ok || decoded == nullptr) {
        return refusal(std::string("the HEIF image cannot be decoded: ") + error.message);
    }
    // The stride is the length of a row in bytes and may be more than width * 4, so it has to be
    // handed to QImage with the pixels.
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    // No smart pointer holds the decoded image, so this return has to release it by hand.
    if (plane == nullptr || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        return refusal("the HEIF image decoded to no pixels");
    }
    // The QImage owns the libheif image from here and releases it with its last copy.
    QImage image(plane, width, height, stride, QImage::Format_RGBA8888, releaseHeifImage, decoded);
    return Result{.decoded = BoundedImageDecoder::Image{.image = scaledToFit(std::move(image), options),
                                                        .fullSize = QSize(width, height)},
                  .error = {}};
}

// A reader over bytes it does not own; they must outlive it.
struct ByteReader {
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size()))),
          buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
        // In Qt 6 this is a static setting, in megabytes, that applies to every QImageReader in
        // the process. It makes Qt itself fail a read that needs more, behind the check in
        // allocationRefusal.
        reader.setAllocationLimit(BoundedImageDecoder::kAllocationLimitMb);
    }
    // The order of these three matters: buffer points at data and reader at buffer, so they are
    // built in this order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

// Qt's transformations are bit flags, and the 90-degree bit is also part of the 270-degree turn
// and of the mirrored quarter turns. Testing that one bit finds every case in which width and
// height change places.
bool swapsSides(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Settles everything from the header first: the size, whether the reader can scale, and the memory
// needed. Only then does read() decode pixels. The sizes up to that point are as stored;
// orientation enters at the end, for fullSize.
Result decodeWithQt(std::span<const std::uint8_t> bytes, const Options& options) {
    ByteReader source(bytes);
    QImageReader& reader = source.reader;
    // Always set: Qt's default differs between versions.
    reader.setAutoTransform(options.orientation == BoundedImageDecoder::Orientation::apply);
    if (!reader.canRead()) return refusal("no image decoder here recognises the bytes");
    const QSize declared = reader.size();
    if (std::string why = sizeRefusal(declared); !why.empty()) return refusal(why);
    // Only the JPEG reader decodes at a smaller size; the others decode the
    // whole frame first and scale it afterwards.
    const QSize target = options.maxLongestSide ? fittedSize(declared, *options.maxLongestSide) : declared;
    // This decides which size the memory check sees. With a longest side of 2,000, a 10,000 x
    // 8,000 JPEG is checked as 2,000 x 1,600, or 12,800,000 bytes, and passes; a PNG of the same
    // size is checked whole, at 320,000,000 bytes, and is refused.
    const bool scaledByReader = target != declared && reader.format() == "jpeg";
    if (std::string why = allocationRefusal(scaledByReader ? target : declared); !why.empty()) return refusal(why);
    // The size is given in the stored orientation, as Qt scales before it turns the image. A
    // quarter turn leaves the longest side as long as it was, so the bound still holds.
    if (scaledByReader) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return refusal("the image cannot be decoded: " + reader.errorString().toStdString());
    const bool rotated = options.orientation == BoundedImageDecoder::Orientation::apply &&
                         swapsSides(reader.transformation());
    // Taken from the declared size because the image may already be scaled. A 4,000 x 3,000 photo
    // stored with a quarter turn gives 3,000 x 4,000.
    const QSize fullSize = rotated ? declared.transposed() : declared;
    if (!scaledByReader) image = scaledToFit(std::move(image), options);
    return Result{.decoded = BoundedImageDecoder::Image{.image = std::move(image), .fullSize = fullSize},
                  .error = {}};
}

}  // namespace

QSize fittedSize(QSize size, int longestSide) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= longestSide || longest <= 0) return size;
    const double scale = static_cast<double>(longestSide) / longest;
    // The floor of 1 keeps thin images alive: 10,000 x 2 fitted to 2,000 has a scale of 0.2, and
    // the height of 0.4 would round to 0.
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

// HEIF is tested first and then stays with libheif: a failure there is returned as the result and
// is not retried with Qt.
BoundedImageDecoder::Result BoundedImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                        const Options& options) {
    if (bytes.empty()) return refusal("the image is empty");
    if (isHeif(bytes)) return decodeHeif(bytes, options);
    return decodeWithQt(bytes, options);
}

// Applies neither sizeRefusal nor allocationRefusal, so it can return a size that decode would
// refuse.
std::optional<QSize> BoundedImageDecoder::declaredSize(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    if (isHeif(bytes)) {
        const HeifPrimary primary = openHeifPrimary(bytes);
        if (!primary.handle) return std::nullopt;
        return QSize(heif_image_handle_get_width(primary.handle.get()),
                     heif_image_handle_get_height(primary.handle.get()));
    }
    ByteReader source(bytes);
    if (!source.reader.canRead()) return std::nullopt;
    const QSize size = source.reader.size();
    // A format can be recognised and still not give its size from the header; Qt then returns an
    // invalid size.
    if (!size.isValid()) return std::nullopt;
    return size;
}

}  // namespace orvane::host
