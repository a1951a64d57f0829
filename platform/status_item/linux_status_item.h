// The status item as a tray icon with a context menu.
#pragma once

#include "platform/status_item/status_item.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace orvane::status_item {

// A tray cannot show a title beside its icon: the icon carries the image (or,
// without one, the title's first letter drawn as an icon) and the tooltip
// carries the text. Where the desktop has no tray (offscreen, a bare X
// server, some desktops) nothing is shown, and the look and menu are still
// kept and built. Needs a QApplication.
class LinuxStatusItem final : public StatusItem {
public:
    LinuxStatusItem();
    ~LinuxStatusItem() override;

    void show(const ButtonLook& look, const Menu& menu) override;
    void setSelectionHandler(SelectionHandler handler) override { handler_ = std::move(handler); }

    // What is shown now, for tests and screenshots.
    QMenu& menu() { return *menu_; }
    const QIcon& icon() const { return icon_; }
    const ButtonLook& look() const { return look_; }

private:
    void fillMenu(QMenu& target, const Menu& menu);

    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;  // none without a tray
    QIcon icon_;
    ButtonLook look_;
    SelectionHandler handler_;
};

// Vector drawings of our own for the few symbols the host asks for.
class LinuxSymbolImages final : public SymbolImages {
public:
    std::optional<QImage> symbol(std::string_view name) const override;
};

}  // namespace orvane::status_item
