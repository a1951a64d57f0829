// What the status-bar item shows and what its menu holds, worked out from the
// controller's fields alone, so it is tested without any tray.
#pragma once

#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"
#include "platform/status_item/status_item.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::host {

inline constexpr std::string_view kProductDisplayName = "Orvane AI 输入法";
inline constexpr std::string_view kIdleSubtitle = "就绪";

// The fields the item and the menu are drawn from.
struct StatusMenuFields {
    std::string currentState = "idle";
    std::string currentTitle = std::string(kProductDisplayName);
    std::string currentSubtitle = std::string(kIdleSubtitle);
    std::int64_t currentSeconds = 0;
    MacosCloudClipboardState cloudClipboardState;  // syncing
    std::vector<MacosCloudClipboardItem> cloudClipboardItems;
};

// Where the button's image comes from.
enum class StatusImageKind { none, logo, symbol };

struct StatusItemLook {
    status_item::ItemLength length = status_item::ItemLength::square;
    std::string title;
    StatusImageKind imageKind = StatusImageKind::none;
    std::string symbolName;  // for StatusImageKind::symbol
    std::string imageDescription;
    status_item::ImagePosition imagePosition = status_item::ImagePosition::imageOnly;
    std::string toolTip;
};

// Which images can be made here.
struct StatusImageAvailability {
    bool logo = true;
    std::function<bool(std::string_view symbolName)> symbol;
};

// What the menu needs beyond the fields.
struct StatusMenuEnvironment {
    // The bundle's short version; empty when it has none.
    std::string shortVersion;
    // The thumbnail of an image item; nothing when its data does not decode.
    std::function<std::optional<QImage>(const MacosCloudClipboardItem& item)> thumbnail;
};

// The square a clipboard thumbnail is scaled into.
inline constexpr QSize kThumbnailSize{28, 28};

// The actions the menu reports, and the two item actions the controller serves.
inline constexpr std::string_view kQuitAction = "quit";
inline constexpr std::string_view kMenuItemAction = "handleMenuItem:";
inline constexpr std::string_view kCloudClipboardItemAction = "handleCloudClipboardItem:";
inline constexpr std::size_t kMenuClipboardItemLimit = 12;

// The short text in the bar and the long one heading the menu.
std::string statusBarTitle(const StatusMenuFields& fields);
std::string statusMenuTitle(const StatusMenuFields& fields);
// The symbol a state shows; nothing for states shown with the logo.
std::optional<std::string> stateSymbolName(std::string_view state);

StatusItemLook statusItemLook(const StatusMenuFields& fields, const StatusImageAvailability& images);
status_item::Menu buildMenu(const StatusMenuFields& fields, const StatusMenuEnvironment& environment);
status_item::Menu buildCloudClipboardMenu(const StatusMenuFields& fields, const StatusMenuEnvironment& environment);

}  // namespace orvane::host
