// Where the candidate panel and the language badge stand: the caret rectangle
// of the client.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "macos/DizadUzazar/panel/screen_rect.h"
#include "platform/input_method_kit/text_input_client.h"

namespace orvane::ime {

// Whether the client is the one application whose rectangles count only well
// inside its front window.
enum class ClientKind { ordinary, windowChecked };

// What the controller knows that the probe order needs.
struct AnchorRequest {
    std::int64_t bufferUnits = 0;  // the pinyin keys, in UTF-16 units
    ClientKind client = ClientKind::ordinary;
};

// Thread use: main thread only.
class CompositionAnchor {
public:
    virtual ~CompositionAnchor() = default;

    // The caret rectangle for the client's composition; always a rectangle.
    virtual ScreenRect anchorRect(imk::TextInputClient& client, const AnchorRequest& request) = 0;
    // The frames of the screens, for telling a usable rectangle.
    virtual std::vector<ScreenRect> screenFrames() const = 0;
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
