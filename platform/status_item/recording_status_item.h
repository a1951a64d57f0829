// A status item and symbol set for tests: keep what was shown, choose on request.
#pragma once

#include "platform/status_item/status_item.h"

#include <set>
#include <string>

namespace orvane::status_item {

// Main thread only.
class RecordingStatusItem final : public StatusItem {
public:
    void show(const ButtonLook& look, const Menu& menu) override {
        lastLook = look;
        lastMenu = menu;
        ++showCount;
    }
    void setSelectionHandler(SelectionHandler handler) override { handler_ = std::move(handler); }

    // What the user's click on `item` does.
    void choose(const MenuItem& item) {
        if (handler_) handler_(item);
    }

    ButtonLook lastLook;
    Menu lastMenu;
    int showCount = 0;

private:
    SelectionHandler handler_;
};

// Has every symbol except the ones named missing; each one a small filled square.
class FakeSymbolImages final : public SymbolImages {
public:
    std::optional<QImage> symbol(std::string_view name) const override {
        if (missing.contains(std::string(name))) return std::nullopt;
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        image.setText(QStringLiteral("symbol"), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        return image;
    }
    std::set<std::string> missing;
};

}  // namespace orvane::status_item
