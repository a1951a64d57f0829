// Where the candidate panel stands: the caret rectangle of the client.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "macos/DizadUzazar/panel/screen_rect.h"
#include "platform/input_method_kit/text_input_client.h"

namespace orvane::ime {

// Thread use: main thread only.
class CompositionAnchor {
public:
    virtual ~CompositionAnchor() = default;

    // The caret rectangle for the client's composition; always a rectangle.
    virtual ScreenRect anchorRect(imk::TextInputClient& client) = 0;
    // The frames of the screens, for telling a usable rectangle.
    virtual std::vector<ScreenRect> screenFrames() const = 0;
};

// Until the caret is asked of the client: the zero rectangle, and no screens,
// so no reported rectangle counts as usable.
class ZeroCompositionAnchor final : public CompositionAnchor {
public:
    ScreenRect anchorRect(imk::TextInputClient& /*client*/) override { return {}; }
    std::vector<ScreenRect> screenFrames() const override { return {}; }
};

// Finite, taller than one point, and within 160 points of some screen.
inline bool isUsableCompositionRect(const ScreenRect& rect, const std::vector<ScreenRect>& screens) {
    constexpr double kReach = 160;
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height) || rect.height <= 1) {
        return false;
    }
    for (const ScreenRect& screen : screens) {
        const double left = screen.x - kReach;
        const double bottom = screen.y - kReach;
        const double right = screen.x + screen.width + kReach;
        const double top = screen.y + screen.height + kReach;
        // A caret is often zero wide: touching counts horizontally.
        if (rect.x <= right && rect.x + rect.width >= left && rect.y < top && rect.y + rect.height > bottom) {
            return true;
        }
    }
    return false;
}

}  // namespace orvane::ime
