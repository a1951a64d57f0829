// The capsules as drawn on screen: the controller decides, these draw.
#pragma once

#include "macos/Runner/overlay/overlay_presentation.h"
#include "platform/screens/screens.h"

#include <functional>
#include <optional>
#include <string>

namespace orvane::host {

// Frames are in the windowing system's top-left, y-down coordinates. Main
// thread only. Neither capsule ever takes the focus or activates the host.
class OverlayPanels {
public:
    using ButtonHandler = std::function<void(OverlayAction action)>;

    virtual ~OverlayPanels() = default;
    virtual void setButtonHandler(ButtonHandler handler) = 0;
    // Draws the main capsule from scratch; without a frame it keeps its
    // place and takes the presentation's size.
    virtual void showMain(const OverlayPresentation& shown, const std::optional<screens::Rect>& frame) = 0;
    // The notice's width on one line in the notice's font.
    virtual double measureNotice(const std::string& notice) const = 0;
    virtual void showNotice(const std::string& notice, const screens::Rect& frame) = 0;
    virtual void hideNotice() = 0;
    virtual void hideAll() = 0;
};

}  // namespace orvane::host
