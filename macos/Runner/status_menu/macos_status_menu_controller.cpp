// Reading the overlay's map, and turning the fields into the item and menu.
#include "macos/Runner/status_menu/macos_status_menu_controller.h"

#include "base/unicode_text.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "macos/Runner/status_menu/status_logo.h"

#include <QPainter>

#include <algorithm>

namespace orvane::host {
namespace {

using channels::ValueMap;

// One set of fields holds everything the status item shows. update() writes the dictation part and
// updateCloudClipboard() the clipboard part, and both then call configureStatusItem(), which
// derives the button and the menu afresh. Thumbnails are prepared when the clipboard changes and
// only looked up by id during a rebuild. A chosen menu item comes back through the selection
// handler and is sorted by its action into a command or a clipboard pick.
std::string overlayText(const std::optional<std::string>& text, std::string_view fallback) {
    // Only absent text takes the fallback. Text sent blank trims to an empty string and stays
    // empty.
    return std::string(base::trimWhitespace(text ? std::string_view(*text) : fallback));
}

// Every row's image takes the same square; a wide or tall picture sits in
// its middle, undistorted.
QImage squareThumbnail(const QImage& scaled) {
    if (scaled.size() == kThumbnailSize) return scaled;
    QImage square(kThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    const QSize fitted = scaled.size().scaled(kThumbnailSize, Qt::KeepAspectRatio);
    // Half of the leftover space goes on each side: in a 40 by 40 square, an 80 by 40 picture fits
    // as 40 by 20 and is drawn at (0, 10).
    const QRect target(QPoint((kThumbnailSize.width() - fitted.width()) / 2, (kThumbnailSize.height() - fitted.height()) / 2),
                       fitted);
    painter.drawImage(target, scaled);
    // The painter refers to `square` until it is ended, so this comes before the image is
    // returned.
    painter.end();
    return square;
}

}  // namespace

MacosStatusMenuController::MacosStatusMenuController(Services services) : services_(std::move(services)) {
    // Set before the first show, so the first menu already answers. The status item must not be
    // null.
    services_.statusItem->setSelectionHandler(
        [this](const status_item::MenuItem& item) { handleSelection(item); });
    configureStatusItem();
}

bool MacosStatusMenuController::update(const ValueMap* arguments) {
    // Null arguments become default ones and take the same path as a decoded map.
    const channels::macos_shortcuts::OverlayArguments sent =
        arguments != nullptr ? channels::macos_shortcuts::OverlayArguments::decode(channels::Value(*arguments)).value
                             : channels::macos_shortcuts::OverlayArguments();
    if (!sent.visible) {
        // All four dictation fields are reset together, so no old title or time outlives the
        // overlay. The clipboard fields are left alone.
        fields_.currentState = "idle";
        fields_.currentTitle = std::string(kProductDisplayName);
        fields_.currentSubtitle = std::string(kIdleSubtitle);
        fields_.currentSeconds = 0;
        configureStatusItem();
        return true;
    }
    std::string state = overlayText(sent.state, "recording");
    // The overlay's copy layout leaves the bar idle.
    if (state == "text") state = "idle";
    // A state sent blank ends up as "recording", just like a missing one. With "text" only the
    // state turns idle: the title, subtitle and seconds that were sent are still stored.
    fields_.currentState = state.empty() ? std::string("recording") : std::move(state);
    fields_.currentTitle = overlayText(sent.title, "正在听写");
    fields_.currentSubtitle = overlayText(sent.subtitle, "");
    fields_.currentSeconds = sent.seconds;
    configureStatusItem();
    return true;
}

void MacosStatusMenuController::updateCloudClipboard(const MacosCloudClipboardState& state,
                                                     const std::vector<MacosCloudClipboardItem>& items) {
    // An equal snapshot returns here, which spares both the decoding and the menu rebuild.
    if (state == fields_.cloudClipboardState && items == fields_.cloudClipboardItems) return;
    fields_.cloudClipboardState = state;
    fields_.cloudClipboardItems = items;
    // Must come before the rebuild, which finds the thumbnails by item id.
    decodeThumbnails();
    configureStatusItem();
}

void MacosStatusMenuController::configureStatusItem() {
    const StatusImageAvailability images{
        .logo = true,
        .symbol = [this](std::string_view name) { return services_.symbols.symbol(name).has_value(); }};
    const StatusMenuEnvironment environment{
        .shortVersion = services_.systemInfo.bundle().shortVersion,
        .thumbnail = [this](const MacosCloudClipboardItem& item) -> std::optional<QImage> {
            const auto found = thumbnails_.find(item.id);
            // An item that was never decoded and one that failed to decode both give no image.
            return found != thumbnails_.end() ? found->second : std::nullopt;
        }};
    services_.statusItem->show(buttonLook(statusItemLook(fields_, images)), buildMenu(fields_, environment));
}

status_item::ButtonLook MacosStatusMenuController::buttonLook(const StatusItemLook& look) {
    status_item::ButtonLook button{.length = look.length,
                                   .title = look.title,
                                   .imageDescription = look.imageDescription,
                                   .imagePosition = look.imagePosition,
                                   .toolTip = look.toolTip};
    if (look.imageKind == StatusImageKind::logo) button.image = statusLogoImage();
    // A symbol that cannot be found leaves an empty image rather than stopping the rebuild.
    if (look.imageKind == StatusImageKind::symbol) button.image = services_.symbols.symbol(look.symbolName).value_or(QImage());
    return button;
}

void MacosStatusMenuController::decodeThumbnails() {
    // Cleared even when there is no decoder, so thumbnails of items that have left the snapshot do
    // not pile up.
    thumbnails_.clear();
    if (!services_.decodeThumbnail) return;
    const auto& items = fields_.cloudClipboardItems;
    // Items past the menu's limit are not decoded.
    const std::size_t shown = std::min(items.size(), kMenuClipboardItemLimit);
    for (std::size_t index = 0; index < shown; ++index) {
        const MacosCloudClipboardItem& item = items[index];
        if (item.kind != MacosCloudClipboardItem::Kind::image || !item.imageData) continue;
        auto decoded = services_.decodeThumbnail(item.imageData->bytes(), kThumbnailSize);
        thumbnails_[item.id] = decoded ? std::optional(squareThumbnail(*decoded)) : std::nullopt;
    }
}

const QImage& MacosStatusMenuController::statusLogoImage() {
    // The `host::` prefix is needed: without it the name would mean this method, which would call
    // itself.
    if (!statusLogoImage_) statusLogoImage_ = host::statusLogoImage();
    return *statusLogoImage_;
}

void MacosStatusMenuController::handleSelection(const status_item::MenuItem& item) {
    if (item.action == kMenuItemAction) handleMenuItem(item);
    if (item.action == kCloudClipboardItemAction) handleCloudClipboardItem(item);
}

void MacosStatusMenuController::handleMenuItem(const status_item::MenuItem& item) {
    const std::string* action = std::get_if<std::string>(&item.representedObject);
    // An item holding another type, or an empty string, is ignored.
    if (action == nullptr || action->empty()) return;
    // Quit returns early, so the host is not brought forward and the action handler does not hear
    // of it.
    if (*action == kQuitAction) {
        if (services_.terminate) services_.terminate();
        return;
    }
    // Comes before the handler, so the host has already been asked to the front when the action
    // runs.
    services_.workspace.activateIgnoringOtherApps();
    if (actionHandler_) actionHandler_(*action);
}

// The item is copied back where the user is working: the host stays behind.
void MacosStatusMenuController::handleCloudClipboardItem(const status_item::MenuItem& item) {
    const std::int64_t* id = std::get_if<std::int64_t>(&item.representedObject);
    if (id == nullptr) return;
    for (const MacosCloudClipboardItem& candidate : fields_.cloudClipboardItems) {
        // The id is looked up in the current items, not those of the moment the menu opened, so an
        // item gone since then does nothing.
        if (candidate.id != *id) continue;
        if (cloudClipboardSelectionHandler_) cloudClipboardSelectionHandler_(candidate);
        // Leaving right after the handler matters: if it led to updateCloudClipboard(), the list
        // in this loop would have been replaced.
        return;
    }
}

}  // namespace orvane::host
