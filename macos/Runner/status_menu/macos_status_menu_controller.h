// The status-bar item for the whole run: the idle logo, or the dictation
// state and time; its menu of commands and recent cloud-clipboard items.
#pragma once

#include "macos/Runner/host_components.h"
#include "macos/Runner/status_menu/status_menu_model.h"
#include "platform/status_item/status_item.h"
#include "platform/system_info/system_info.h"
#include "platform/workspace/workspace.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace orvane::host {

// Every change rebuilds the whole menu, so an open menu shows the moment it
// was opened. Threads: main thread only.
class MacosStatusMenuController final : public StatusMenuController {
public:
    // A clipboard image scaled to fit the square; nothing when it does not decode.
    using ThumbnailDecoder = std::function<std::optional<QImage>(std::span<const std::uint8_t> data, QSize square)>;

    struct Services {
        std::unique_ptr<status_item::StatusItem> statusItem;
        const status_item::SymbolImages& symbols;
        const system_info::SystemInfo& systemInfo;
        workspace::Workspace& workspace;
        // Ends the program; the menu's quit item calls it and reports nothing.
        std::function<void()> terminate;
        ThumbnailDecoder decodeThumbnail;
    };

    explicit MacosStatusMenuController(Services services);

    bool update(const channels::ValueMap* arguments) override;
    void setActionHandler(ActionHandler handler) override { actionHandler_ = std::move(handler); }
    void setCloudClipboardSelectionHandler(ItemSelectionHandler handler) override {
        cloudClipboardSelectionHandler_ = std::move(handler);
    }
    void updateCloudClipboard(const MacosCloudClipboardState& state,
                              const std::vector<MacosCloudClipboardItem>& items) override;

    const StatusMenuFields& fields() const { return fields_; }

private:
    void configureStatusItem();
    status_item::ButtonLook buttonLook(const StatusItemLook& look);
    const QImage& statusLogoImage();
    void decodeThumbnails();
    void handleSelection(const status_item::MenuItem& item);
    void handleMenuItem(const status_item::MenuItem& item);
    void handleCloudClipboardItem(const status_item::MenuItem& item);

    Services services_;
    StatusMenuFields fields_;
    std::optional<QImage> statusLogoImage_;  // made on first use
    // The shown image items' thumbnails by id, decoded once per snapshot
    // rather than at every rebuild (once a second while recording).
    std::map<std::int64_t, std::optional<QImage>> thumbnails_;
    ActionHandler actionHandler_;
    ItemSelectionHandler cloudClipboardSelectionHandler_;
};

}  // namespace orvane::host
