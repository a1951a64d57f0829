// Reading the clipboard's contents by platform type name.
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>

namespace orvane::pasteboard {
namespace {

// Answers capture reads from the clipboard's current QMimeData, fetched afresh on each call, so
// two reads can see different contents if another program copies in between. A requested type is
// turned into a MIME type by mimeTypeOf() and looked up; text, file URLs and image objects go
// through Qt's own accessors instead. Reads give nothing, false or an empty list when the
// clipboard has no data or lacks the form asked for.
const QMimeData* clipboardContents() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

// Absent for the types the clipboard has no form of.
std::optional<QString> mimeTypeOf(std::string_view type) {
    using Reader = PasteboardCaptureReader;
    if (type == Reader::kStringType) return QStringLiteral("text/plain");
    if (type == Reader::kPngType) return QStringLiteral("image/png");
    if (type == Reader::kJpegType) return QStringLiteral("image/jpeg");
    if (type == Reader::kTiffType) return QStringLiteral("image/tiff");
    // File URLs have no single-type form here, so hasType() answers false for this type and
    // fileUrls() is the way to reach them.
    if (type == Reader::kFileUrlType) return std::nullopt;
    return QStringLiteral("application/x-") + QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
}

// Only the exact value "secret" counts. A missing hint reads as empty bytes and so does not mark
// the contents.
bool marksSecret(const QMimeData& contents) {
    return contents.data(QStringLiteral("x-kde-passwordManagerHint")) == QByteArrayLiteral("secret");
}

// Converts each char to its unsigned value, so a byte held as -1 becomes 255.
std::vector<std::uint8_t> bytesOf(const QByteArray& data) { return {data.begin(), data.end()}; }

}  // namespace

bool LinuxPasteboardCaptureReader::hasType(std::string_view type) const {
    const QMimeData* contents = clipboardContents();
    if (contents == nullptr) return false;
    // The hint stands in for the concealed type even when no such format is on the clipboard.
    // Without it, the type is still looked up under its application/x- name below.
    if (type == kConcealedType && marksSecret(*contents)) return true;
    const std::optional<QString> mimeType = mimeTypeOf(type);
    return mimeType && contents->hasFormat(*mimeType);
}

std::optional<std::string> LinuxPasteboardCaptureReader::stringForType(std::string_view type) const {
    const QMimeData* contents = clipboardContents();
    if (contents == nullptr) return std::nullopt;
    // Plain text uses hasText() and text(), letting Qt pick and decode the format; the result is
    // UTF-8. Other types return their raw bytes.
    if (type == kStringType) {
        if (!contents->hasText()) return std::nullopt;
        return contents->text().toStdString();
    }
    const std::optional<QString> mimeType = mimeTypeOf(type);
    if (!mimeType || !contents->hasFormat(*mimeType)) return std::nullopt;
    return contents->data(*mimeType).toStdString();
}

std::optional<std::vector<std::uint8_t>> LinuxPasteboardCaptureReader::dataForType(std::string_view type) const {
    const QMimeData* contents = clipboardContents();
    const std::optional<QString> mimeType = mimeTypeOf(type);
    if (contents == nullptr || !mimeType || !contents->hasFormat(*mimeType)) return std::nullopt;
    return bytesOf(contents->data(*mimeType));
}

std::vector<std::string> LinuxPasteboardCaptureReader::fileUrls() const {
    std::vector<std::string> urls;
    const QMimeData* contents = clipboardContents();
    if (contents == nullptr || !contents->hasUrls()) return urls;
    for (const QUrl& url : contents->urls()) {
        // Web addresses and other non-local URLs are left out. Full encoding keeps the result
        // plain ASCII: a file named "a b.txt" ends in "a%20b.txt".
        if (url.isLocalFile()) urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
    return urls;
}

std::optional<std::vector<std::uint8_t>> LinuxPasteboardCaptureReader::imageObjectTiff() const {
    const QMimeData* contents = clipboardContents();
    if (contents == nullptr || !contents->hasImage()) return std::nullopt;
    const QImage image = qvariant_cast<QImage>(contents->imageData());
    if (image.isNull()) return std::nullopt;
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // Fails when Qt has no TIFF writer installed, and the image then counts as absent.
    if (!writer.write(image)) return std::nullopt;
    return bytesOf(tiff);
}

// No access scope exists to open here, so the answer is false for every URL and the matching end
// call does nothing.
bool LinuxPasteboardCaptureReader::beginSecurityScopedAccess(std::string_view) { return false; }

void LinuxPasteboardCaptureReader::endSecurityScopedAccess(std::string_view) {}

}  // namespace orvane::pasteboard
