// The window behind the language badge, as the indicator drives it.
#pragma once

#include <string>

#include "platform/events/system_input_state.h"

namespace orvane::ime {

// Thread use: main thread only.
class LanguageBadgeWindow {
public:
    // The badge's size in points: 48 wide, 40 high.
    static constexpr double kWidth = 48;
    static constexpr double kHeight = 40;

    virtual ~LanguageBadgeWindow() = default;
    // Shows `text` ("中" or "英", accessible as `accessibleName`) with its
    // bottom-left corner at `origin` (y-up points), without taking focus.
    virtual void showBadge(const std::string& text, const std::string& accessibleName,
                           events::ScreenPoint origin) = 0;
    virtual void hideBadge() = 0;
};

}  // namespace orvane::ime
