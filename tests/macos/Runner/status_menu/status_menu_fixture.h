// A status menu controller on a recording status item, and the menu written
// out row by row so tables can compare it.
#pragma once

#include "macos/Runner/clipboard/bounded_image_decoder.h"
#include "macos/Runner/status_menu/macos_status_menu_controller.h"
#include "macos/Runner/status_menu/menu_thumbnail.h"
#include "platform/status_item/recording_status_item.h"
#include "platform/system_info/system_info.h"
#include "platform/workspace/recording_workspace.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace orvane::host::testing {

// "title | on/off | ⌘key | action value | tooltip | image WxH", submenu rows
// indented under their holder; separators are "---".
inline void describeMenu(const status_item::Menu& menu, const std::string& indent, std::vector<std::string>& rows) {
    // Goes depth first, so the rows of a submenu follow directly after their holder and before the
    // next item of the outer menu.
    for (const status_item::MenuItem& item : menu.items) {
        if (item.kind == status_item::MenuItem::Kind::separator) {
            rows.push_back(indent + "---");
            // A separator has nothing else worth comparing, so the remaining parts are skipped.
            continue;
        }
        std::string row = indent + item.title + " | " + (item.enabled ? "on" : "off");
        if (item.commandKey) row += std::string(" | ⌘") + *item.commandKey;
        // The value holds one type at a time, so at most one of these two lines adds a part. The
        // "#" keeps the number 5 apart from the string "5".
        if (const auto* text = std::get_if<std::string>(&item.representedObject)) row += " | " + *text;
        if (const auto* id = std::get_if<std::int64_t>(&item.representedObject)) row += " | #" + std::to_string(*id);
        if (!item.toolTip.empty()) row += " | tip " + item.toolTip;
        if (!item.image.isNull()) {
            // Just the size is written; two different images of equal size give the same row.
            row += " | image " + std::to_string(item.image.width()) + "x" + std::to_string(item.image.height());
        }
        rows.push_back(row);
        // Two more spaces for each level: a row "B" below the holder "A" becomes "  B | on".
        if (item.submenu) describeMenu(*item.submenu, indent + "  ", rows);
    }
}

inline std::vector<std::string> describeMenu(const status_item::Menu& menu) {
    std::vector<std::string> rows;
    describeMenu(menu, "", rows);
    return rows;
}

// A PNG of the given size.
inline std::vector<std::uint8_t> pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The bytes come as char and turn into unsigned ones here; the first byte of a PNG, 0x89, is
    // negative where char is signed and becomes 137 again.
    return {bytes.begin(), bytes.end()};
}

// Fields not named keep their defaults, so two calls with the same arguments give equal items;
// tests that need a difference set the field themselves.
inline MacosCloudClipboardItem textItem(std::int64_t id, std::string text) {
    return {.id = id, .kind = MacosCloudClipboardItem::Kind::text, .text = std::move(text), .mimeType = "text/plain"};
}

// The MIME type is fixed and the bytes are not looked at, so data that is no PNG can be passed as
// well.
inline MacosCloudClipboardItem imageItem(std::int64_t id, std::vector<std::uint8_t> png) {
    return {.id = id, .kind = MacosCloudClipboardItem::Kind::image, .imageData = std::move(png), .mimeType = "image/png"};
}

// Thumbnails larger than this many pixels are refused, so tests can show the bound.
inline constexpr std::int64_t kFixtureThumbnailPixelLimit = 100 * 100;

// The terminate callback captures this object's address, so a harness has to stay where it was
// built and must not be moved.
struct StatusMenuHarness {
    explicit StatusMenuHarness(std::string shortVersion = "1.4.2") {
        // Set before the controller is created, because creating it already draws the first menu.
        systemInfo.bundleIdentity.shortVersion = std::move(shortVersion);
        auto item = std::make_unique<status_item::RecordingStatusItem>();
        // Kept before the unique_ptr is moved away; from then on the controller owns the item.
        statusItem = item.get();
        controller = std::make_unique<MacosStatusMenuController>(MacosStatusMenuController::Services{
            .statusItem = std::move(item),
            .symbols = symbols,
            .systemInfo = systemInfo,
            .workspace = workspace,
            .terminate = [this] { ++terminations; },
            .decodeThumbnail = [](std::span<const std::uint8_t> data, QSize square) {
                // Reads the size the data declares before anything is decoded, so a too large
                // picture is refused without allocating its pixels.
                const auto declared = BoundedImageDecoder::declaredSize(data);
                // Widened to 64 bits before multiplying, as the product of two large int sizes
                // could overflow. 100x100 is exactly 10000 and passes; 101x100 is 10100 and is
                // refused.
                if (!declared || std::int64_t{declared->width()} * declared->height() > kFixtureThumbnailPixelLimit) {
                    return std::optional<QImage>();
                }
                return decodeMenuThumbnail(data, square);
            }});
    }

    std::vector<std::string> menuRows() const { return describeMenu(statusItem->lastMenu); }

    // The submenu under the holder titled `title`.
    const status_item::Menu* submenu(std::string_view title) const {
        // Looks at the top level only, and passes over a row that has the title but no submenu.
        // The pointer leads into lastMenu, so it should not be kept across a redraw.
        for (const status_item::MenuItem& item : statusItem->lastMenu.items) {
            if (item.title == title && item.submenu) return item.submenu.get();
        }
        return nullptr;
    }

    // The first item titled `title`, in the menu or a submenu.
    static const status_item::MenuItem* find(const status_item::Menu& menu, std::string_view title) {
        // A submenu is searched before the items after its holder, so with duplicate titles the
        // earlier one in reading order wins.
        for (const status_item::MenuItem& item : menu.items) {
            if (item.title == title) return &item;
            if (item.submenu) {
                if (const auto* found = find(*item.submenu, title)) return found;
            }
        }
        // Null when no row has the title; a caller that dereferences the result directly relies on
        // the row being there.
        return nullptr;
    }

    status_item::FakeSymbolImages symbols;
    system_info::FixedSystemInfo systemInfo;
    workspace::RecordingWorkspace workspace;
    int terminations = 0;
    status_item::RecordingStatusItem* statusItem = nullptr;
    // Declared last and therefore destroyed first, while the services above that it was given
    // still exist.
    std::unique_ptr<MacosStatusMenuController> controller;
};

}  // namespace orvane::host::testing
