// The general pasteboard on Linux: the desktop's clipboard.
#pragma once

#include "platform/pasteboard/pasteboard.h"

#include <QObject>

class QMimeData;

namespace orvane::pasteboard {

// The clipboard keeps no change count, so this one counts from the moment it
// is made: at once for its own writes, on Qt's change report for anyone
// else's. Types map onto MIME types: plain text is text/plain;charset=utf-8,
// "public.png" image/png, any other type application/x-<type>. The desktop
// clipboard holds one item: several items written are merged into one, the
// first item's data winning for a type they share. Needs a QGuiApplication.
class LinuxPasteboard final : public Pasteboard {
public:
    LinuxPasteboard();
    ~LinuxPasteboard() override;
    LinuxPasteboard(const LinuxPasteboard&) = delete;
    LinuxPasteboard& operator=(const LinuxPasteboard&) = delete;

    std::int64_t changeCount() const override { return count_; }
    std::vector<Item> items() const override;
    void clearContents() override;
    bool setString(std::string_view text, std::string_view type) override;
    bool writeItems(const std::vector<Item>& items) override;
    // The picture as Qt's image data, which the desktop clipboard offers in
    // every image format Qt writes, and as PNG, which this pasteboard reads.
    bool writeImage(const QImage& image, const Item& beside) override;
    std::optional<std::string> data(std::string_view type) const override;

private:
    void noteChange();
    void publish(QMimeData* mimeData);
    // What the clipboard holds now with the items' types added.
    static QMimeData* mergedWith(const std::vector<Item>& items);

    std::int64_t count_ = 0;
    const QMimeData* ownContents_ = nullptr;  // what the clipboard holds from our last write
    QObject context_;  // ends the counting connection with this object
};

// The MIME type a pasteboard type is stored under, and back (none for MIME
// types no pasteboard type maps onto).
std::string mimeTypeForPasteboardType(std::string_view type);
std::optional<std::string> pasteboardTypeForMimeType(std::string_view mimeType);

}  // namespace orvane::pasteboard
