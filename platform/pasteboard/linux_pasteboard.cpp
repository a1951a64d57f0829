// The desktop clipboard as the general pasteboard.
#include "platform/pasteboard/linux_pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>

namespace orvane::pasteboard {
namespace {

// Presents the desktop clipboard as a pasteboard by translating type names to MIME types and back.
// Each write builds a complete new QMimeData and hands it to publish(), which counts the change
// and passes ownership to the clipboard. Reads go straight to what the clipboard holds at that
// moment. The change count has two sources that must not overlap: publish() for this object's own
// writes, and the dataChanged handler for everyone else's, told apart by ownContents_.
constexpr std::string_view kPlainTextMime = "text/plain;charset=utf-8";
constexpr std::string_view kPrivatePrefix = "application/x-";
// Where QMimeData keeps an image object; it is no type of the pasteboard.
constexpr std::string_view kQtImageMime = "application/x-qt-image";

QClipboard& clipboard() { return *QGuiApplication::clipboard(); }

}  // namespace

std::string mimeTypeForPasteboardType(std::string_view type) {
    if (type == kPlainTextType) return std::string(kPlainTextMime);
    if (type == kPngType) return "image/png";
    return std::string(kPrivatePrefix) + std::string(type);
}

std::optional<std::string> pasteboardTypeForMimeType(std::string_view mimeType) {
    if (mimeType == kPlainTextMime || mimeType == "text/plain") return std::string(kPlainTextType);
    if (mimeType == "image/png") return std::string(kPngType);
    // This has to come before the prefix test: the image object's MIME type also begins with
    // application/x- and would otherwise come out as a type named "qt-image".
    if (mimeType == kQtImageMime) return std::nullopt;
    // The size test turns away the bare prefix, which would give an empty type name.
    // "application/x-abc" gives "abc".
    if (mimeType.starts_with(kPrivatePrefix) && mimeType.size() > kPrivatePrefix.size()) {
        return std::string(mimeType.substr(kPrivatePrefix.size()));
    }
    return std::nullopt;
}

LinuxPasteboard::LinuxPasteboard() {
    QObject::connect(&clipboard(), &QClipboard::dataChanged, &context_, [this] {
        // Our own write was already counted when it was made.
        if (ownContents_ != nullptr && clipboard().mimeData() == ownContents_) return;
        // The earlier contents belong to the clipboard and may be gone by now, so the pointer is
        // dropped rather than compared again with a later object.
        ownContents_ = nullptr;
        noteChange();
    });
}

LinuxPasteboard::~LinuxPasteboard() = default;

void LinuxPasteboard::noteChange() { ++count_; }

void LinuxPasteboard::publish(QMimeData* mimeData) {
    // Set before setMimeData(), because the change report can arrive while that call is still
    // running. With the old pointer in place the handler would count the same write a second time.
    ownContents_ = mimeData;
    noteChange();
    clipboard().setMimeData(mimeData);  // the clipboard owns it from here
}

std::vector<Item> LinuxPasteboard::items() const {
    const QMimeData* mimeData = clipboard().mimeData();
    if (mimeData == nullptr || mimeData->formats().isEmpty()) return {};
    Item item;
    for (const QString& format : mimeData->formats()) {
        const auto type = pasteboardTypeForMimeType(format.toStdString());
        if (!type) continue;
        // Several MIME types can map to one pasteboard type: when both text/plain;charset=utf-8
        // and text/plain are offered, the one listed first supplies the plain text.
        const bool seen = std::any_of(item.begin(), item.end(), [&](const TypedData& entry) { return entry.type == *type; });
        if (seen) continue;
        const QByteArray bytes = mimeData->data(format);
        item.push_back({*type, bytes.toStdString()});
    }
    if (item.empty()) return {};
    return {std::move(item)};
}

// Counts as a change of its own, so clearing and then setting a string raises the count by 2.
void LinuxPasteboard::clearContents() { publish(new QMimeData()); }

bool LinuxPasteboard::setString(std::string_view text, std::string_view type) {
    return writeItems({{TypedData{std::string(type), std::string(text)}}});
}

// Adds to what the clipboard holds, as the other platform's write adds items.
bool LinuxPasteboard::writeItems(const std::vector<Item>& items) {
    publish(mergedWith(items));
    return true;
}

bool LinuxPasteboard::writeImage(const QImage& image, const Item& beside) {
    if (image.isNull()) return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    Item item = beside;
    // Added after the caller's types, so if `beside` already has a PNG entry, that one is kept by
    // the merge and this one is skipped.
    item.push_back({std::string(kPngType), png.toStdString()});
    QMimeData* merged = mergedWith({item});
    merged->setImageData(image);
    publish(merged);
    return true;
}

// Copies the current contents into a new object, since the clipboard deletes the old one when it
// is given new data. The caller owns the result until it is published.
QMimeData* LinuxPasteboard::mergedWith(const std::vector<Item>& items) {
    auto* merged = new QMimeData();
    const QMimeData* current = clipboard().mimeData();
    if (current != nullptr) {
        for (const QString& format : current->formats()) {
            if (format.toStdString() == kQtImageMime) {
                // An image object is held as a QVariant, not as bytes, so it is carried over
                // through the image calls instead of setData().
                merged->setImageData(current->imageData());
            } else {
                merged->setData(format, current->data(format));
            }
        }
    }
    QStringList written;
    for (const Item& item : items) {
        for (const TypedData& entry : item) {
            const QString mime = QString::fromStdString(mimeTypeForPasteboardType(entry.type));
            // Only types written by these items are tracked, so new data replaces what the
            // clipboard held under the same MIME type, while between the items the first one wins.
            if (written.contains(mime)) continue;
            written.append(mime);
            merged->setData(mime, QByteArray::fromStdString(entry.data));
        }
    }
    return merged;
}

std::optional<std::string> LinuxPasteboard::data(std::string_view type) const {
    const QMimeData* mimeData = clipboard().mimeData();
    if (mimeData == nullptr) return std::nullopt;
    const QString mime = QString::fromStdString(mimeTypeForPasteboardType(type));
    if (mimeData->hasFormat(mime)) return mimeData->data(mime).toStdString();
    // Covers text that another program offers under some other text format than the exact MIME
    // type tried above.
    if (type == kPlainTextType && mimeData->hasText()) return mimeData->text().toStdString();
    return std::nullopt;
}

}  // namespace orvane::pasteboard
