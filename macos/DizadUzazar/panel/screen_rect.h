// A rectangle in screen points (origin bottom left, y upward).
#pragma once

namespace orvane::ime {

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace orvane::ime
