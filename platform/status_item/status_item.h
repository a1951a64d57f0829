// An item in the system's status bar: a button (title, image, tooltip) and
// the menu it opens. Menus are plain values the owner rebuilds whole.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::status_item {

enum class ItemLength { square, variable };

enum class ImagePosition {
    imageOnly,  // the image and no title
    imageLeft,  // the image left of the title
};

// What a chosen item hands back to its owner.
using RepresentedValue = std::variant<std::monostate, std::string, std::int64_t>;

struct Menu;

struct MenuItem {
    enum class Kind { item, separator };

    Kind kind = Kind::item;
    std::string title;
    bool enabled = true;
    // A key pressed with Command (Control on Linux) that chooses the item.
    std::optional<char> commandKey;
    // The owner's name for what choosing does; empty for labels and submenu holders.
    std::string action;
    RepresentedValue representedObject;
    std::shared_ptr<const Menu> submenu;
    std::string toolTip;
    QImage image;  // null: none

    static MenuItem separator() { return {.kind = Kind::separator, .enabled = false}; }
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

// The button in the bar. Template images are drawn in the bar's own colour.
struct ButtonLook {
    ItemLength length = ItemLength::square;
    std::string title;
    QImage image;  // null: none, the title alone shows
    bool imageIsTemplate = true;
    std::string imageDescription;  // for accessibility
    ImagePosition imagePosition = ImagePosition::imageOnly;
    std::string toolTip;
};

// Threads: main thread only.
class StatusItem {
public:
    using SelectionHandler = std::function<void(const MenuItem& item)>;

    virtual ~StatusItem() = default;

    // Replaces the button's look and the whole menu.
    virtual void show(const ButtonLook& look, const Menu& menu) = 0;
    // Called when the user chooses an enabled item that has an action.
    virtual void setSelectionHandler(SelectionHandler handler) = 0;
};

// The system's symbol images by name ("waveform", "checkmark.circle").
class SymbolImages {
public:
    virtual ~SymbolImages() = default;
    // Nothing when the system has no symbol of that name.
    virtual std::optional<QImage> symbol(std::string_view name) const = 0;
};

}  // namespace orvane::status_item
